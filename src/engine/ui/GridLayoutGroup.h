#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

#include <vector>

namespace engine {

// Lays its active RectTransform children out in a grid of equal cells, in child order: from the
// start corner along the start axis, wrapping into the next line when the line is full. The
// grid block sits inside the padding where the child alignment puts it. The horizontal pass
// sizes the children along x; the vertical pass sizes them along y and places them on both
// axes, so a grid that places some cells its own way needs only override the vertical pass.
// Both run each LateUpdate (and when asked), so a child added this frame is placed before the
// frame is drawn.
class GridLayoutGroup : public Cloneable<GridLayoutGroup, Behaviour> {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    const Vector2& cellSize() const { return m_cellSize; }
    void SetCellSize(const Vector2& size) { m_cellSize = size; }
    const Vector2& spacing() const { return m_spacing; }
    void SetSpacing(const Vector2& spacing) { m_spacing = spacing; }
    const RectOffset& padding() const { return m_padding; }
    void SetPadding(const RectOffset& padding) { m_padding = padding; }
    TextAnchor childAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_childAlignment = alignment; }
    Corner startCorner() const { return m_startCorner; }
    void SetStartCorner(Corner corner) { m_startCorner = corner; }
    Axis startAxis() const { return m_startAxis; }
    void SetStartAxis(Axis axis) { m_startAxis = axis; }
    Constraint constraint() const { return m_constraint; }
    void SetConstraint(Constraint constraint) { m_constraint = constraint; }
    int constraintCount() const { return m_constraintCount; }
    // At least 1.
    void SetConstraintCount(int count) { m_constraintCount = count < 1 ? 1 : count; }

    virtual void SetLayoutHorizontal();
    virtual void SetLayoutVertical();
    // Both passes, horizontal first.
    void LayoutNow() {
        SetLayoutHorizontal();
        SetLayoutVertical();
    }

protected:
    void LateUpdate() override { LayoutNow(); }

    struct CellCounts {
        int x = 1;
        int y = 1;
    };
    // The children that take part: active, with a RectTransform, in child order.
    std::vector<RectTransform*> LayoutChildren() const;
    // How many cells fit on each axis for `childCount` children, before clamping to them.
    CellCounts CountCells(int childCount) const;
    // The grid actually used by `childCount` children, with the number of cells per line.
    CellCounts ActualCells(int childCount, int& cellsPerLine) const;
    // Where a block of `requiredSpace` starts on `axis` (0 = x from the left, 1 = y from the
    // top): the padding plus the alignment's share of the space left over.
    float StartOffset(int axis, float requiredSpace) const;
    // The space `cells` cells take on `axis`, with the spacing between them.
    float BlockSize(int axis, int cells) const;
    // Places children [first, last) on both axes as one block of `block` cells, which sits
    // where the alignment puts a block of that size. A child's cell comes from its index in
    // the whole grid (`cellsPerLine` to a line), mirrored inside the block for a far corner.
    void PlaceCells(const std::vector<RectTransform*>& children, int first, int last,
                    int cellsPerLine, CellCounts block) const;
    // Puts the child at `position` from the top left of this rectangle on `axis`, `size` long.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    // Anchors the child to the top left on `axis` and makes it `size` long, leaving its place.
    static void SetChildSizeAlongAxis(RectTransform& child, int axis, float size);
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

private:
    Vector2 m_cellSize{100.0f, 100.0f};
    Vector2 m_spacing;
    RectOffset m_padding;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    Corner m_startCorner = Corner::UpperLeft;
    Axis m_startAxis = Axis::Horizontal;
    Constraint m_constraint = Constraint::Flexible;
    int m_constraintCount = 2;
};

}  // namespace engine
