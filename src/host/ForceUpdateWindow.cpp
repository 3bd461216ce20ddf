#include "host/ForceUpdateWindow.h"

#include "content/AddressableLoader.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "host/LuaManager.h"
#include "host/PackageUpdateSettings.h"
#include "host/PlatformHelper.h"

void ForceUpdateWindow::Awake() {
    auto buttons = gameObject()->GetComponentsInChildren<engine::Button>(true);
    if (buttons.empty()) {
        engine::Log::Error("ForceUpdateWindow: the window has no button");
        return;
    }
    // A plain Button, not one that calls the scripts: nothing here may start the Lua host.
    buttons.front()->onClick().AddListener([self = engine::Ref<ForceUpdateWindow>(this)] {
        if (self)
            self->OnButtonClick();
    });
}

void ForceUpdateWindow::OnButtonClick() {
    const std::string& url = LuaManager::AppURL();
    if (PlatformHelper::GetPlatform() != PlatformHelper::kAndroidPlayer) {
        // The window stays, so the player can try again.
        if (std::string refusal = PackageUpdateSettings::Load().RefusalOf(url); !refusal.empty())
            engine::Log::Error("ForceUpdateWindow: {}; the browser is not opened", refusal);
        else
            engine::Application::OpenURL(url);
        return;
    }
    engine::GameObject* canvas = engine::Object::Find("Canvas");
    AddressableLoader().LoadPrefab(APP_UPDATE_WINDOW, nullptr,
                                   canvas ? canvas->transform() : nullptr, engine::Vector3::zero(),
                                   engine::Quaternion::identity(), nullptr);
    Destroy(gameObject());
}
