#include "components/GButton.h"

#include "components/LuaHost.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"

#include <algorithm>
#include <utility>

namespace {

void Show(const engine::Ref<engine::GameObject>& node, bool shown) {
    if (engine::GameObject* object = node.get())
        object->SetActive(shown);
}

}  // namespace

void GButton::Awake() {
    Show(m_disabledNode, false);
    Show(m_normalNode, true);
}

void GButton::Start() {
    onClick().AddListener([button = engine::Ref<GButton>(this)] {
        if (GButton* self = button.get())
            self->onClickCommon();
    });
    UpdateVibrate();
}

void GButton::Update() {
    subCd();
    if (m_checkLongPress && m_pressTime >= 0) {
        m_pressTime += static_cast<float>(engine::Time::deltaTime());
        if (m_pressTime >= kLongPressSeconds && !m_inLongPress) {
            m_inLongPress = true;
            if (OnLongPressBegin)
                OnLongPressBegin();
        }
    }
}

void GButton::OnDestroy() {
    onClick().RemoveAllListeners();
}

void GButton::subCd() {
    if (m_curIntervalTime > 0)
        m_curIntervalTime -= static_cast<float>(engine::Time::deltaTime());
}

void GButton::SetVibrate(bool vibrate) {
    m_vibrate = vibrate;
    UpdateVibrate();
}

// A button without an animation controller keeps the flag and plays nothing.
void GButton::UpdateVibrate() {
    if (auto* animator = gameObject()->GetComponent<engine::Animator>())
        animator->SetBool("Vibrate", m_vibrate);
}

void GButton::PlayVibrateOnce() {
    if (auto* animator = gameObject()->GetComponent<engine::Animator>())
        animator->Play("Vibrate");
}

void GButton::SetSelected(bool bSelected) {
    // A disabled button keeps showing that it is disabled.
    if (engine::GameObject* disabled = m_disabledNode.get(); disabled && disabled->activeSelf())
        return;
    Show(m_normalNode, !bSelected);
    Show(m_selectedNode, bSelected);
}

void GButton::SetDisabled(bool bDisabled) {
    SetInteractable(!bDisabled);
    Show(m_disabledNode, bDisabled);
    Show(m_normalNode, !bDisabled);
}

void GButton::OnPointerDown(engine::PointerEventData& eventData) {
    Button::OnPointerDown(eventData);
    if (m_checkLongPress) {
        m_pressTime = 0;
        m_inLongPress = false;
    }
}

void GButton::OnPointerUp(engine::PointerEventData& eventData) {
    Button::OnPointerUp(eventData);
    bool wasLongPress = std::exchange(m_inLongPress, false);
    m_pressTime = -1;
    if (wasLongPress && OnLongPressEnd)
        OnLongPressEnd();
}

void GButton::onClickCommon() {
    if (m_curIntervalTime > 0)
        return;
    m_curIntervalTime = std::max(m_clickIntervalCD, MinCDInterval);
    playSound();
    if (LuaComponent* component = m_luaComponent.get(); component && !m_luaClickMethodName.empty())
        component->Call(m_luaClickMethodName);
}

void GButton::playSound() {
    if (!m_soundOpen)
        return;
    std::string sound = m_useDefaultSound ? ButtonDefaultSoundName : m_soundName;
    if (!sound.empty())
        LuaHost::PlayEffect(sound);
}

void GButton::RemapReferences(const engine::ReferenceRemap& remap) {
    remap.Remap(m_normalNode);
    remap.Remap(m_disabledNode);
    remap.Remap(m_selectedNode);
    remap.Remap(m_luaComponent);
}
