#include "engine/ui/ToggleGroup.h"

#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    auto members = Members();
    if (std::find(members.begin(), members.end(), toggle) == members.end())
        m_toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(m_toggles, [toggle](const Ref<Toggle>& member) {
        return member.get() == toggle || member.get() == nullptr;
    });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    auto members = Members();
    if (std::find(members.begin(), members.end(), toggle) == members.end()) {
        Log::Error("Toggle '{}' is not part of ToggleGroup '{}'", toggle->name(), name());
        return;
    }
    for (Toggle* other : members) {
        if (other == toggle)
            continue;
        if (sendCallback)
            other->SetIsOn(false);
        else
            other->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // The last one on must be let go too.
    bool allowed = m_allowSwitchOff;
    m_allowSwitchOff = true;
    for (Toggle* toggle : Members()) {
        if (sendCallback)
            toggle->SetIsOn(false);
        else
            toggle->SetIsOnWithoutNotify(false);
    }
    m_allowSwitchOff = allowed;
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* toggle : Members()) {
        if (toggle->isOn())
            on.push_back(toggle);
    }
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::EnsureValidState() {
    auto members = Members();
    if (!m_allowSwitchOff && !AnyTogglesOn() && !members.empty()) {
        members.front()->SetIsOn(true);
        NotifyToggleOn(members.front());
    }
    auto on = ActiveToggles();
    if (on.size() > 1)
        NotifyToggleOn(on.front());
}

std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> members;
    for (const auto& member : m_toggles) {
        if (Toggle* toggle = member.get())
            members.push_back(toggle);
    }
    return members;
}

}  // namespace engine
