#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/RaycastResult.h"

#include <vector>

namespace engine {

class Canvas;

// Finds the graphics under a screen point. A graphic is hit when it is enabled on an active
// object, is a raycast target, has a RectTransform and its rectangle holds the point.
class GraphicRaycaster {
public:
    // Every hit, front to back: higher canvas sorting order first, then what is drawn later
    // (later siblings, and children over their parents) before what is drawn earlier.
    static std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition);
    // The hits in one canvas's hierarchy, in drawing order (back to front); `depth` goes on
    // counting from where it is, so several canvases share one drawing order.
    static void Raycast(Canvas& canvas, const Vector2& screenPosition,
                        std::vector<RaycastResult>& hits, int& depth);
};

}  // namespace engine
