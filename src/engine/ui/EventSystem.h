#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"

#include <map>
#include <vector>

namespace engine {

// Turns the device's pointer input (engine Input) into pointer events on the user interface,
// in its Update: each press, move, release and scroll fed since the last frame, in the order it
// came, is hit-tested against the canvases (GraphicRaycaster) and handed to the handlers
// (ExecuteEvents):
// - enter and exit as the frontmost object under a pointer changes (to that object and the
//   ancestors it does not share with the last one); a finger that lifts leaves everything;
// - down to the first handler from the hit object up; up to the object that took the down;
// - click when the pointer is released over the object that took the press (or that would
//   take a click where it was pressed);
// - begin drag, drag and end drag to the first drag handler from the pressed object up, once
//   the pointer has moved pixelDragThreshold pixels from where it was pressed; a drag taken by
//   another object than the press ends the press (up, and no click);
// - scroll to the first scroll handler from the hit object up.
// The last one enabled is current().
class EventSystem : public Cloneable<EventSystem, Behaviour> {
public:
    static EventSystem* current() { return s_current.get(); }

    int pixelDragThreshold() const { return m_pixelDragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_pixelDragThreshold = pixels < 0 ? 0 : pixels; }

    // The state of a pointer that is down or has been over the interface; null otherwise.
    const PointerEventData* GetPointerEventData(int pointerId) const;
    bool IsPointerOverGameObject(int pointerId = 0) const;

protected:
    void OnEnable() override { s_current = this; }
    void OnDisable() override;
    void Update() override;

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;  // the entered object and its ancestors
        Ref<GameObject> lastPress;             // to tell a double click
        bool pressed = false;
    };

    void Process(const PointerInput& input);
    void Press(Pointer& pointer, const PointerInput& input);
    void MoveTo(Pointer& pointer, const Vector2& position);
    void Release(Pointer& pointer, const Vector2& position);
    void Scroll(const PointerInput& input);
    void Drag(Pointer& pointer);
    void Hover(Pointer& pointer, GameObject* entered);

    static inline Ref<EventSystem> s_current;
    int m_pixelDragThreshold = 10;
    std::map<int, Pointer> m_pointers;
};

}  // namespace engine
