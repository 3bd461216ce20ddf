#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// The root of a user interface: what its graphics are drawn in, in sorting order.
class Canvas : public Cloneable<Canvas, Behaviour> {
public:
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

private:
    friend void RegisterUiComponentTypes();
    int m_sortingOrder = 0;
};

}  // namespace engine
