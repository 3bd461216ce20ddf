/*
 * Translates between the layer id a renderer stores and the layer name that content uses.
 */
#include "engine/render/Renderer.h"

#include "engine/render/SortingLayer.h"

namespace engine {

std::string Renderer::sortingLayerName() const {
    return SortingLayer::IDToName(m_sortingLayerID);
}

void Renderer::SetSortingLayerName(const std::string& name) {
    m_sortingLayerID = SortingLayer::NameToID(name);
}

}  // namespace engine
