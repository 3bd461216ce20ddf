#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// What the event system knows about one pointer (a finger or a mouse) while it is down or
// over the interface; handlers receive it with every pointer event.
class PointerEventData {
public:
    int pointerId = 0;
    Vector2 position;       // now, in screen pixels
    Vector2 delta;          // since the pointer's last event
    Vector2 pressPosition;  // where it went down
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    int clickCount = 0;    // clicks in a row on the same object, this one included
    double clickTime = 0;  // unscaled time of the last click

    Ref<GameObject> pointerEnter;     // the frontmost object under the pointer
    Ref<GameObject> rawPointerPress;  // what was hit at the press, handler or not
    Ref<GameObject> pointerPress;     // the object that took the press (or would take a click)
    Ref<GameObject> pointerDrag;      // the object that takes the drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool eligibleForClick = false;  // released on pointerPress, this press would click
    bool dragging = false;

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace engine
