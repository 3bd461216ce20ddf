#pragma once

#include "engine/core/GameObject.h"

namespace engine {

class PointerEventData;

enum class PointerEventKind { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag, Scroll };

// Hands a pointer event to the handlers of its kind (see PointerHandlers.h). Only components
// that are enabled on an active object take events.
class ExecuteEvents {
public:
    // Calls every handler of `kind` on `target` itself, in component order; true when it had
    // one. A handler that disables or destroys the others does not keep them from being asked
    // whether they still take the event.
    static bool Execute(GameObject* target, PointerEventData& eventData, PointerEventKind kind);
    // `target` or the nearest of its ancestors that has a handler of `kind`; null if none has.
    static GameObject* GetEventHandler(GameObject* target, PointerEventKind kind);
    // Execute on GetEventHandler(target); the object that took the event, or null.
    static GameObject* ExecuteHierarchy(GameObject* target, PointerEventData& eventData,
                                        PointerEventKind kind);
    static bool CanHandle(const GameObject& object, PointerEventKind kind);
};

}  // namespace engine
