#pragma once

#include "engine/core/Behaviour.h"

// The mandatory-update window the start-up check opens when the gateway demands a newer
// client. Its button opens the package address in the browser, or on the phone opens
// AppUpdateWindow, which downloads and installs the package.
class ForceUpdateWindow : public engine::Cloneable<ForceUpdateWindow, engine::Behaviour> {
public:
    static constexpr const char* APP_UPDATE_WINDOW = "Prefabs/Window/AppUpdateWindow.prefab";

    void OnButtonClick();

protected:
    // The window's button is the first Button in its hierarchy; its click calls OnButtonClick.
    void Awake() override;
};
