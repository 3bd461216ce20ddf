#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {

// What draws a scene object: its place in the drawing order is its sorting layer (back to
// front) and, within the layer, its sorting order (higher in front).
class Renderer : public Component {
public:
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int sortingLayerID() const { return m_sortingLayerID; }
    void SetSortingLayerID(int id) { m_sortingLayerID = id; }
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;

private:
    bool m_enabled = true;
    int m_sortingLayerID = 0;
    int m_sortingOrder = 0;
};

}  // namespace engine
