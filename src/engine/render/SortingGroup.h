#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace engine {

// Draws the renderers below its object together, as one item of the drawing order at its own
// sorting layer and order (a character made of many sprites).
class SortingGroup : public Cloneable<SortingGroup, Behaviour> {
public:
    int sortingLayerID() const { return m_sortingLayerID; }
    void SetSortingLayerID(int id) { m_sortingLayerID = id; }
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

private:
    int m_sortingLayerID = 0;
    int m_sortingOrder = 0;
};

}  // namespace engine
