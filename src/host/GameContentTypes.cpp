#include "host/GameContentTypes.h"

#include "components/LuaComponentTypes.h"
#include "content/ContentTypes.h"
#include "diagnostics/LogHelper.h"
#include "engine/assets/ComponentTypes.h"
#include "engine/physics/PhysicsComponentTypes.h"
#include "engine/render/RenderComponentTypes.h"
#include "engine/ui/UiComponentTypes.h"
#include "host/AppUpdateWindow.h"
#include "host/ForceUpdateWindow.h"
#include "host/LuaManager.h"
#include "sceneutil/SceneUtilComponentTypes.h"

void RegisterGameContentTypes() {
    engine::RegisterUiComponentTypes();
    engine::RegisterRenderComponentTypes();
    engine::RegisterPhysicsComponentTypes();
    ContentTypes::Register();
    LuaComponentTypes::Register();
    RegisterSceneUtilComponentTypes();
    engine::ComponentTypes::Register<LuaManager>("LuaManager")
        .Field("_text", &LuaManager::_text)
        .Field("_init", &LuaManager::_init)
        .Field("_errorWindow", &LuaManager::_errorWindow)
        .Field("_mask", &LuaManager::_mask)
        .Field("LuaEntry", &LuaManager::LuaEntry);
    engine::ComponentTypes::Register<ForceUpdateWindow>("ForceUpdateWindow");
    engine::ComponentTypes::Register<AppUpdateWindow>("AppUpdateWindow")
        .Field("_sliderBar", &AppUpdateWindow::_sliderBar)
        .Field("_percentText", &AppUpdateWindow::_percentText)
        .Field("_prompt", &AppUpdateWindow::_prompt);
    engine::ComponentTypes::Register<LogHelper>("LogHelper");
}
