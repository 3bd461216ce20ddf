#include "host/GameContentTypes.h"

#include "components/LuaComponentTypes.h"
#include "content/ContentTypes.h"
#include "diagnostics/LogHelper.h"
#include "engine/assets/ComponentTypes.h"
#include "engine/ui/UiComponentTypes.h"
#include "host/LuaManager.h"

void RegisterGameContentTypes() {
    engine::RegisterUiComponentTypes();
    ContentTypes::Register();
    LuaComponentTypes::Register();
    engine::ComponentTypes::Register<LuaManager>("LuaManager")
        .Field("_text", &LuaManager::_text)
        .Field("_init", &LuaManager::_init)
        .Field("_errorWindow", &LuaManager::_errorWindow)
        .Field("_mask", &LuaManager::_mask)
        .Field("LuaEntry", &LuaManager::LuaEntry);
    engine::ComponentTypes::Register<LogHelper>("LogHelper");
}
