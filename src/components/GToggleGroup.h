#pragma once

#include "engine/core/Ref.h"
#include "engine/lua/Function.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's tab bar: a toggle group over the toggles among its direct children, in child
// order. Switching a tab on tells the scripts its 1-based position and plays the switch sound
// through the scripts' audio module. The scripts can select a tab by position, with or
// without notification, also before the group has collected its toggles on its first frame.
class GToggleGroup : public engine::Cloneable<GToggleGroup, engine::ToggleGroup> {
public:
    // Configured in the template.
    std::string m_soundName = "switch_tab";
    // Set by the scripts.
    lua::Function<void(int32_t)> OnToggleChanged;

    GToggleGroup() = default;
    // A copy collects its own toggles on its first frame; a request made on the original stays
    // there.
    GToggleGroup(const GToggleGroup& other);

    // Collects the toggles among the direct children again, each subscribed once.
    void Refresh();
    // Switches the toggle at 1-based `index` on (with no notification at all when
    // `ignoreOnValueChanged`); before the first frame the request waits for it.
    void SetIndex(int32_t index, bool ignoreOnValueChanged);
    void OnValueChanged(bool isOn);

protected:
    void Start() override;
    void OnDestroy() override { Unsubscribe(); }

private:
    struct Subscription {
        engine::Ref<engine::Toggle> toggle;
        int token;
    };
    void Unsubscribe();

    bool m_Init = false;
    int32_t m_Index = -1;
    bool m_IgnoreOnValueChanged = false;
    std::vector<engine::Ref<engine::Toggle>> m_ToggleList;
    std::vector<Subscription> m_subscriptions;
};
