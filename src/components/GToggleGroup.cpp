#include "components/GToggleGroup.h"

#include "components/LuaHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

GToggleGroup::GToggleGroup(const GToggleGroup& other)
    : Cloneable(other), m_soundName(other.m_soundName) {}

void GToggleGroup::Start() {
    ToggleGroup::Start();
    Refresh();
    m_Init = true;
    if (m_Index != -1)
        SetIndex(m_Index, m_IgnoreOnValueChanged);
}

void GToggleGroup::Refresh() {
    // A second Refresh must not leave a toggle subscribed twice (a doubled callback and sound).
    Unsubscribe();
    m_ToggleList.clear();
    engine::Transform* parent = transform();
    for (int i = 0; i < parent->childCount(); ++i) {
        auto* toggle = parent->GetChild(i)->gameObject()->GetComponent<engine::Toggle>();
        if (toggle == nullptr)
            continue;
        m_ToggleList.emplace_back(toggle);
        int token = toggle->onValueChanged().AddListener(
            [group = engine::Ref<GToggleGroup>(this)](bool isOn) {
                if (GToggleGroup* self = group.get())
                    self->OnValueChanged(isOn);
            });
        m_subscriptions.push_back({toggle, token});
    }
}

void GToggleGroup::Unsubscribe() {
    for (const auto& subscription : m_subscriptions) {
        if (engine::Toggle* toggle = subscription.toggle.get())
            toggle->onValueChanged().RemoveListener(subscription.token);
    }
    m_subscriptions.clear();
}

void GToggleGroup::SetIndex(int32_t index, bool ignoreOnValueChanged) {
    if (!m_Init) {
        m_Index = index;
        m_IgnoreOnValueChanged = ignoreOnValueChanged;
        return;
    }
    engine::Toggle* toggle = index >= 1 && static_cast<size_t>(index) <= m_ToggleList.size()
                                 ? m_ToggleList[index - 1].get()
                                 : nullptr;
    if (toggle == nullptr) {
        engine::Log::Warning("GToggleGroup {}: no tab at position {} (it has {}); ignored", name(),
                             index, m_ToggleList.size());
        return;
    }
    if (ignoreOnValueChanged)
        toggle->SetIsOnWithoutNotify(true);
    else
        toggle->SetIsOn(true);
}

void GToggleGroup::OnValueChanged(bool isOn) {
    // The toggle that was switched off reports nothing.
    if (!isOn)
        return;
    for (size_t i = 0; i < m_ToggleList.size(); ++i) {
        engine::Toggle* toggle = m_ToggleList[i].get();
        if (toggle != nullptr && toggle->isOn() && OnToggleChanged)
            OnToggleChanged(static_cast<int32_t>(i + 1));
    }
    LuaHost::PlayEffect(m_soundName);
}
