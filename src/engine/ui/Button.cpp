#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left && IsInteractable())
        m_onClick.Invoke();
}

}  // namespace engine
