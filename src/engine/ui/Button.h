#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A button: a click with the left button (or a finger) on an interactable button raises
// onClick.
class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
public:
    UiEvent<>& onClick() { return m_onClick; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    UiEvent<> m_onClick;
};

}  // namespace engine
