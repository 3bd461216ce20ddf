#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return m_interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        m_isPointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        m_isPointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_isPointerInside = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_isPointerInside = false;
}

void Selectable::OnDisable() {
    m_isPointerDown = false;
    m_isPointerInside = false;
}

}  // namespace engine
