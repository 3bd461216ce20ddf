/*
 * Translates between the layer id a sorting group stores and the layer name that content uses.
 */
#include "engine/render/SortingGroup.h"

#include "engine/render/SortingLayer.h"

namespace engine {

std::string SortingGroup::sortingLayerName() const {
    return SortingLayer::IDToName(m_sortingLayerID);
}

void SortingGroup::SetSortingLayerName(const std::string& name) {
    m_sortingLayerID = SortingLayer::NameToID(name);
}

}  // namespace engine
