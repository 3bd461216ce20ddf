#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Toggle;

// Keeps at most one of its toggles on. Toggles join it while they are enabled on an active
// object, in the order they did.
class ToggleGroup : public Cloneable<ToggleGroup, Behaviour> {
public:
    ToggleGroup() = default;
    // A copy has no members yet: the copied toggles join it when they come alive.
    ToggleGroup(const ToggleGroup& other)
        : Cloneable(other), m_allowSwitchOff(other.m_allowSwitchOff) {}

    bool allowSwitchOff() const { return m_allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { m_allowSwitchOff = allow; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Switches every other member off, each with its onValueChanged when `sendCallback`.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void SetAllTogglesOff(bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Unless switching off is allowed, one toggle is on: the first member when none is, the
    // first of those on when several are.
    void EnsureValidState();

protected:
    void Start() override { EnsureValidState(); }

private:
    friend void RegisterUiComponentTypes();

    std::vector<Toggle*> Members() const;

    bool m_allowSwitchOff = false;
    std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace engine
