#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

// The base of the widgets a player presses (button, toggle, slider): whether it takes input
// at all, and whether a pointer is down on it or inside it. A widget that is not interactable
// still takes the pointer's events, so nothing behind it reacts either.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // Interactable and enabled on an active object.
    // Interactable itself, active and enabled, and allowed by every canvas group above it.
    bool IsInteractable() const;
    bool isPointerDown() const { return m_isPointerDown; }
    bool isPointerInside() const { return m_isPointerInside; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    Selectable() = default;
    // A copy takes the settings, not the pointer's state.
    Selectable(const Selectable& other) : Behaviour(other), m_interactable(other.m_interactable) {}

    void OnDisable() override;

private:
    bool m_interactable = true;
    bool m_isPointerDown = false;
    bool m_isPointerInside = false;
};

}  // namespace engine
