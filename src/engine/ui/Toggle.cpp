#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == m_group.get())
        return;
    if (ToggleGroup* old = m_group.get())
        old->UnregisterToggle(this);
    m_group = group;
    if (group != nullptr && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (m_isOn)
            group->NotifyToggleOn(this);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left && IsInteractable())
        SetIsOn(!m_isOn);
}

void Toggle::SetGraphic(Graphic* graphic) {
    m_graphic = graphic;
    ShowGraphic();
}

void Toggle::ShowGraphic() const {
    if (Graphic* graphic = m_graphic.get())
        graphic->SetEnabled(m_isOn);
}

void Toggle::OnEnable() {
    ShowGraphic();
    if (ToggleGroup* group = m_group.get()) {
        group->RegisterToggle(this);
        if (m_isOn)
            group->NotifyToggleOn(this);
    }
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* group = m_group.get())
        group->UnregisterToggle(this);
}

void Toggle::Set(bool on, bool notify) {
    if (m_isOn == on)
        return;
    m_isOn = on;
    ToggleGroup* group = m_group.get();
    if (group != nullptr && group->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Switching the last one off is undone when the group needs one on; it then reports
        // that it is (still) on.
        if (m_isOn || (!group->AnyTogglesOn() && !group->allowSwitchOff())) {
            m_isOn = true;
            group->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    if (notify)
        m_onValueChanged.Invoke(m_isOn);
}

}  // namespace engine
