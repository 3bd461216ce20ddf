#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace engine {

class RectTransform;

// The root of a user interface: what its graphics are drawn in, in sorting order (higher in
// front). A canvas whose object has no RectTransform parent is a screen-space canvas: its
// rectangle is the screen, in pixels with the origin at the bottom left. A canvas inside
// another one only gives the graphics below it their own sorting order.
class Canvas : public Cloneable<Canvas, Behaviour> {
public:
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool isRootCanvas() const;
    // How many screen pixels one unit of a screen-space canvas covers: its enabled
    // CanvasScaler's factor for the current screen, else 1.
    float scaleFactor() const;

    // Fits a screen-space canvas to the screen and lays out every RectTransform below it,
    // parents first. Runs each frame after the Updates, and before the event system looks at
    // the pointer, so what is hit is what would be drawn.
    void RefreshLayout();

    // The enabled screen-space canvases, back to front: by sorting order, then creation order.
    static std::vector<Canvas*> ActiveRootCanvases();

protected:
    void Awake() override { RefreshLayout(); }
    void LateUpdate() override { RefreshLayout(); }

private:
    friend void RegisterUiComponentTypes();
    int m_sortingOrder = 0;
};

}  // namespace engine
