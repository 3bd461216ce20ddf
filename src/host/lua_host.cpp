// The host's own classes as the scripts see them.
#include "host/lua_host.h"

#include "components/lua_components.h"
#include "content/lua_content.h"
#include "diagnostics/lua_diagnostics.h"
#include "diagnostics/lua_debugtool.h"
#include "engine/assets/lua_assets.h"
#include "engine/core/lua_core.h"
#include "engine/lua/JsonModule.h"
#include "engine/lua/Lua.h"
#include "engine/math/lua_math.h"
#include "engine/net/lua_net.h"
#include "engine/physics/lua_physics.h"
#include "engine/render/lua_render.h"
#include "engine/tween/lua_tween.h"
#include "engine/ui/lua_ui.h"
#include "host/Crypt.h"
#include "host/LuaManager.h"
#include "host/LuaRemoteHelper.h"
#include "host/PathHelper.h"
#include "host/PlatformHelper.h"
#include "platform/lua_platform.h"
#include "sceneutil/lua_sceneutil.h"
#include "sdk/lua_sdk.h"
#include "storage/lua_storage.h"

namespace {

std::vector<uint8_t> CryptBytes(const std::vector<uint8_t>& bytes) {
    return Crypt::CryptBytes(bytes);
}

}  // namespace

void RegisterHostApi(lua::State& state) {
    state.Class<LuaManager>("LuaManager")
        .Base<engine::Behaviour>()
        .Constant("CLIENT_VERSION", std::string(LuaManager::CLIENT_VERSION))
        .Constant("IS_TEST_MODE", LuaManager::IS_TEST_MODE)
        .StaticProperty("Instance", &LuaManager::Instance)
        .StaticProperty("AppURL", &LuaManager::AppURL)
        .Static("GetQuandrelClient", &LuaManager::GetQuandrelClient)
        .StaticProperty("LogoutPrompt", &LuaManager::LogoutPrompt, &LuaManager::SetLogoutPrompt)
        .Field("LuaEntry", &LuaManager::LuaEntry)
        .Method("CreateLuaComponentByName", &LuaManager::CreateLuaComponentByName,
                {"go", "typename"})
        .Method("CSharpCallLuaMethod",
                static_cast<void (LuaManager::*)(const std::string&, const std::string&,
                                                 const LuaManager::TextList&)>(
                    &LuaManager::CSharpCallLuaMethod),
                {"scriptName", "funcName", "argv"})
        .Method(
            "GetLocalizedText",
            static_cast<std::string (LuaManager::*)(
                const std::string&, const LuaManager::TextList&)>(&LuaManager::GetLocalizedText),
            {"key", "parameters"})
        .Method("GetLuaRequirePathByName", &LuaManager::GetLuaRequirePathByName, {"scriptName"})
        .Method("OnRetryBtnClick", &LuaManager::OnRetryBtnClick)
        .Method("RestartGame", &LuaManager::RestartGame);

    state.Class<LuaRemoteHelper>("LuaRemoteHelper")
        .Base<engine::Behaviour>()
        .Constant("LUA_ZIP_NAME", std::string(LuaRemoteHelper::LUA_ZIP_NAME))
        .StaticProperty("Instance", &LuaRemoteHelper::Instance)
        .Method("DownloadLuaCode", &LuaRemoteHelper::DownloadLuaCode, {"remoteDir"});

    state.Class<PathHelper>("PathHelper").Static("GetWritablePath", &PathHelper::GetWritablePath);

    state.Class<PlatformHelper>("PlatformHelper")
        .Static("GetPlatform", &PlatformHelper::GetPlatform)
        .Static("IsEditor", &PlatformHelper::IsEditor);

    state.Class<Crypt>("Crypt")
        .Static("CryptBytes", &CryptBytes, {"sourceBytes"})
        .Static("SHA1HashString", [](const std::string& s) { return Crypt::SHA1HashString(s); },
                {"s"});
}

void RegisterScriptApi(lua::State& state) {
    engine::RegisterMathApi(state);
    engine::RegisterCoreApi(state);
    engine::RegisterAssetsApi(state);
    engine::RegisterNetApi(state);
    engine::RegisterUiApi(state);
    engine::RegisterTweenApi(state);
    engine::RegisterRenderApi(state);
    engine::RegisterPhysicsApi(state);
    RegisterPlatformApi(state);
    RegisterComponentsApi(state);
    RegisterContentApi(state);
    RegisterStorageApi(state);
    RegisterSceneutilApi(state);
    RegisterDebugToolApi(state);
    RegisterHostApi(state);
    RegisterDiagnosticsApi(state);
    RegisterSdkApi(state);
    lua::RegisterJsonModule(state);
}
