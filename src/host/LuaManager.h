#pragma once

#include "components/LuaHost.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/lua/Function.h"
#include "engine/lua/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
struct HttpResponse;
}
namespace lua {
class State;
}
class PlatformInterface;

// The component that hosts the game's Lua scripts. It lives on the scene object "LuaManager"
// of the start-up scene and survives scene loads once it has started. It owns the one Lua
// state and every Lua function handle, preloads the data tables and every script asset of
// the label "Lua", runs the entry script, binds the scripts' globals and relays the frame,
// fixed-step, focus, pause and quit events to them.
//
// When it is created it runs the start-up sequence (LuaManagerStartup.cpp): it asks the
// gateway whether this build may run, shows the error window when that fails, opens the
// mandatory-update window when a newer build is required, and otherwise brings the content up
// to date and starts the scripts.
class LuaManager : public engine::Cloneable<LuaManager, LuaHost> {
public:
    static constexpr const char* CLIENT_VERSION = "2.9.14";
    static constexpr bool IS_TEST_MODE = false;
    static constexpr const char* SCRIPT_KEY_PREFIX = "Assets/Scripts/EncryptLua/Lua/";
    static constexpr const char* SCRIPT_KEY_SUFFIX = ".lua.bytes";
    static constexpr const char* SCRIPT_LABEL = "Lua";
    // The scene object of the on-screen log viewer, hidden when the start-up begins.
    static constexpr const char* LOG_VIEWER_NAME = "LogViewer";
    static constexpr const char* FORCE_UPDATE_WINDOW = "Prefabs/Window/ForceUpdateWindow.prefab";

    // Scene fields (the start-up scene sets them).
    engine::Ref<engine::Text> _text;
    engine::AssetReference _init;
    engine::Ref<engine::GameObject> _errorWindow;
    engine::Ref<engine::Image> _mask;
    bool USE_REMOTE_CODE = false;
    engine::Ref<engine::TextAsset> LuaEntry;

    LuaManager();
    // A copy is a fresh host: it shares no state, no handles and no loads with the original.
    LuaManager(const LuaManager& other);
    ~LuaManager() override;

    // The host of the active scene object "LuaManager", as it is: reading it never starts the
    // scripts, only the start-up sequence does.
    static LuaManager* Instance();

    // --- the start-up sequence (LuaManagerStartup.cpp)

    // The version check: a task that asks the gateway, then shows the error window, opens the
    // mandatory-update window or starts UpdateAddressable.
    engine::Task<> CheckVersion();
    // True when the answer lets this client go on, false when a newer build is required (the
    // package address is then in AppURL); nothing when the answer is not a JSON object.
    std::optional<bool> IsNewVersion(const engine::HttpResponse& request);
    // The content update: a task that updates the catalog, downloads what changed with a
    // progress line, and then starts the scripts.
    engine::Task<> UpdateAddressable();
    // The error window's retry: hides it and runs the creation steps again.
    void OnRetryBtnClick();
    // The client identity header "Quandrel-Client" the gateway and the package server get.
    static std::string GetQuandrelClient();
    // The platform whose channel and device the start-up reports; PlatformInterface::Instance
    // unless set before the host awakes.
    void SetPlatform(PlatformInterface& platform) { m_platform = &platform; }

    // Starts the Lua state and the preloads; the scripts start once both halves are in. A
    // second call while the first is under way is ignored.
    void Initialize();
    // The script loader: the module's source, deciphered, or nothing to let `require` go on.
    std::optional<std::string> CustomLoaderMethod(const std::string& name);
    // The content key of a module name: "a.b.c" -> Assets/Scripts/EncryptLua/Lua/a/b/c.lua.bytes.
    static std::string ScriptKeyOf(const std::string& moduleName);

    lua::Ref CreateLuaComponentByName(engine::GameObject* go, const std::string& typeName) override;
    void CSharpCallLuaMethod(const std::string& scriptName, const std::string& funcName,
                             const TextList& argv) override;
    void CSharpCallLuaMethod(const std::string& scriptName, const std::string& funcName,
                             std::initializer_list<std::string> argv) {
        CSharpCallLuaMethod(scriptName, funcName, TextList(std::vector<std::string>(argv)));
    }
    std::string GetLocalizedText(const std::string& key, const TextList& parameters) override;
    std::string GetLocalizedText(const std::string& key,
                                 std::initializer_list<std::string> parameters) {
        return GetLocalizedText(key, TextList(std::vector<std::string>(parameters)));
    }
    std::string GetLuaRequirePathByName(const std::string& scriptName) const;

    // Starts the whole game again from the start-up scene (LuaManagerRestart.cpp): ends the
    // file-cache loader and this host at the end of the frame, so a script may call it from
    // inside any call into it, and loads `_init` in single mode; the new scene's host runs the
    // start-up sequence again and calls "LuaOnApplicationStart" once more. Objects kept across
    // scene loads stay. A second call before the first has ended this host does nothing.
    void RestartGame();

    static const std::string& AppURL() { return _appURL; }
    static const std::string& LogoutPrompt() { return _logoutPrompt; }
    static void SetLogoutPrompt(std::string prompt) { _logoutPrompt = std::move(prompt); }

    bool isInitialized() const override { return m_initialized; }
    // The two halves of the preload: the data tables, and every script asset.
    bool dataTablesLoaded() const { return m_initLuaConfig; }
    bool scriptAssetsLoaded() const { return m_initLuaAssets; }
    lua::State* luaState() const { return _luaEnvironment.get(); }

    // Where the loader looks first for downloaded scripts (given a module name, the plain
    // source or nothing); consulted only while USE_REMOTE_CODE is on. The folder of verified
    // downloads (RemoteCodeFolder) unless replaced.
    using RemoteCodeLookup = std::function<std::optional<std::string>(const std::string& name)>;
    static void SetRemoteCodeLookup(RemoteCodeLookup lookup) {
        s_remoteCodeLookup = std::move(lookup);
    }

    // Registers everything the scripts reach on a new state (RegisterScriptApi: every folder's
    // face and the json module the first chunk requires); the host installs it once.
    using ApiRegistration = std::function<void(lua::State&)>;
    static void SetApiRegistration(ApiRegistration registration) {
        s_apiRegistration = std::move(registration);
    }

    inline static std::string _appURL;
    inline static bool s_bGameStarted = false;
    inline static std::string _logoutPrompt;

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using CallLuaFunction = lua::Function<void(std::string, std::string, TextList)>;

    void OnVitalAssetsLoaded();
    void LoadScriptAssets();
    void OnScriptAssetLoaded(const std::string& key, const engine::Ref<engine::TextAsset>& asset);
    void StartScriptsWhenReady();
    void InitialConfig();
    // A global the host calls without asking the scripts first: one that is missing or not a
    // function is reported once in the host's life.
    template <typename F>
    void Bind(F& handle, const char* global, bool required);
    bool CallGlobal(const char* global);
    void DropHandles();
    // The end of the Lua state: now, or after the call into it that is under way.
    void DisposeLuaState();
    void DestroyFileCacheLoader();

    // The creation steps: hide the log viewer, read the remote-code switch, check the version.
    void RunCreationSteps();
    void ShowErrorWindow();
    void OpenForceUpdateWindow();
    void SetStatus(std::string text);

    std::unique_ptr<lua::State> _luaEnvironment;
    bool m_initialized = false;
    bool m_initializing = false;
    bool m_restarting = false;
    bool m_initLuaConfig = false;
    bool m_initLuaAssets = false;
    int32_t m_toLoadLuaAssetsCount = 0;
    std::map<std::string, engine::Ref<engine::TextAsset>> m_luaAssetsMap;
    std::set<std::string> m_reportedGlobals;
    PlatformInterface* m_platform = nullptr;

    lua::Function<void(double)> _luaUpdate;
    lua::Function<void()> _luaFixedUpdate;
    lua::Function<void()> _luaDestroy;
    lua::Function<void(bool)> _luaOnApplicationFocus;
    lua::Function<void(bool)> _luaOnApplicationPause;
    lua::Function<void()> _luaOnApplicationQuit;
    lua::Function<void()> _luaOnApplicationStart;
    lua::Function<lua::Ref(engine::GameObject*, std::string)> _createLuaComponentHandler;
    std::map<std::string, CallLuaFunction> _cacheCallLuaFuncDic;
    lua::Function<std::string(std::string, TextList)> _getLocalizedTextHandler;

    static RemoteCodeLookup s_remoteCodeLookup;
    inline static ApiRegistration s_apiRegistration;
};
