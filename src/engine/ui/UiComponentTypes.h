#pragma once

#include "engine/assets/ComponentTypes.h"
#include "engine/math/Vector2.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// Makes the user interface's component types known to templates and scenes. Safe to call more
// than once.
void RegisterUiComponentTypes();

// The grid's settings on the builder of a grid type, for grids derived from it elsewhere.
template <typename T>
ComponentTypeBuilder<T> AddGridLayoutFields(ComponentTypeBuilder<T> builder) {
    static_assert(std::is_base_of_v<GridLayoutGroup, T>);
    using Grid = GridLayoutGroup;
    return builder
        .template Setter<Vector2>("cellSize", [](T& g, const Vector2& v) { g.SetCellSize(v); })
        .template Setter<Vector2>("spacing", [](T& g, const Vector2& v) { g.SetSpacing(v); })
        .template Setter<RectOffset>("padding", [](T& g, const RectOffset& p) { g.SetPadding(p); })
        .template Setter<TextAnchor>("childAlignment",
                                     [](T& g, const TextAnchor& a) { g.SetChildAlignment(a); })
        .template Setter<Grid::Corner>("startCorner",
                                       [](T& g, const Grid::Corner& c) { g.SetStartCorner(c); })
        .template Setter<Grid::Axis>("startAxis",
                                     [](T& g, const Grid::Axis& a) { g.SetStartAxis(a); })
        .template Setter<Grid::Constraint>(
            "constraint", [](T& g, const Grid::Constraint& c) { g.SetConstraint(c); })
        .template Setter<int>("constraintCount",
                              [](T& g, const int& count) { g.SetConstraintCount(count); });
}

}  // namespace engine
