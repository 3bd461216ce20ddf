#include "host/LuaManager.h"

#include "components/DisposableBehaviour.h"
#include "components/LuaEventTrigger.h"
#include "content/DataResource.h"
#include "content/ZipHelper.h"
#include "engine/assets/ContentSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/lua/State.h"
#include "engine/ui/IDisposable.h"
#include "host/Crypt.h"
#include "host/PathHelper.h"
#include "host/RemoteCodeFolder.h"

#include <algorithm>

using engine::Log;
using engine::Ref;
using engine::TextAsset;

LuaManager::RemoteCodeLookup LuaManager::s_remoteCodeLookup = RemoteCodeFolder::Lookup();

LuaManager::LuaManager() = default;

LuaManager::LuaManager(const LuaManager& other)
    : Cloneable(other),
      _text(other._text),
      _init(other._init),
      _errorWindow(other._errorWindow),
      _mask(other._mask),
      USE_REMOTE_CODE(other.USE_REMOTE_CODE),
      LuaEntry(other.LuaEntry) {}

// Handles must go before the state they belong to.
LuaManager::~LuaManager() {
    DropHandles();
    DisposeLuaState();
}

LuaManager* LuaManager::Instance() {
    return dynamic_cast<LuaManager*>(LuaHost::Instance());
}

std::string LuaManager::ScriptKeyOf(const std::string& moduleName) {
    std::string path = moduleName;
    std::replace(path.begin(), path.end(), '.', '/');
    return SCRIPT_KEY_PREFIX + path + SCRIPT_KEY_SUFFIX;
}

// --- A: initialisation

void LuaManager::Initialize() {
    if (m_initializing || m_initialized)
        return;  // the first request is still under way
    auto* content = engine::ContentSystem::Current();
    if (content == nullptr) {
        Log::Error("LuaManager: no content system to load the scripts from");
        return;
    }
    m_initializing = true;

    Ref<LuaManager> self(this);
    DataResource::LoadDataConfig([self](bool success) {
        if (!self)
            return;
        if (!success) {
            Log::Error(
                "LuaManager: a data configuration table failed to load; the scripts will not "
                "start");
            return;
        }
        self->m_initLuaConfig = true;
        self->StartScriptsWhenReady();
    });

    engine::GameObject::DontDestroyOnLoad(gameObject());

    _luaEnvironment = std::make_unique<lua::State>();
    if (s_apiRegistration)
        s_apiRegistration(*_luaEnvironment);
    _luaEnvironment->Run("json = require 'rapidjson'", "chunk");
    _luaEnvironment->AddLoader(
        [this](const std::string& name) { return CustomLoaderMethod(name); });

    LoadScriptAssets();
}

void LuaManager::LoadScriptAssets() {
    Ref<LuaManager> self(this);
    auto locations = engine::ContentSystem::Current()->LoadResourceLocations(SCRIPT_LABEL);
    locations.Then([self](const auto& handle) {
        if (!self)
            return;
        const auto& found = handle.result();
        if (found.empty()) {
            Log::Error(
                "LuaManager: no script assets with the label \"{}\"; the scripts cannot start",
                SCRIPT_LABEL);
            return;
        }
        self->m_toLoadLuaAssetsCount += static_cast<int32_t>(found.size());
        for (const auto& location : found) {
            std::string key = location.primaryKey;
            engine::ContentSystem::Current()->LoadAsset<TextAsset>(location).Then([self,
                                                                                   key](const auto&
                                                                                            load) {
                if (!self)
                    return;
                if (!load.succeeded()) {
                    Log::Error(
                        "LuaManager: script asset {} failed to load; the scripts will not start",
                        key);
                    return;
                }
                self->OnScriptAssetLoaded(key, load.result());
            });
        }
    });
}

void LuaManager::OnScriptAssetLoaded(const std::string& key, const Ref<TextAsset>& asset) {
    --m_toLoadLuaAssetsCount;
    m_luaAssetsMap[key] = asset;
    if (m_toLoadLuaAssetsCount <= 0) {
        m_initLuaAssets = true;
        StartScriptsWhenReady();
    }
}

void LuaManager::StartScriptsWhenReady() {
    // Whichever half finishes last starts the scripts, once.
    if (m_initLuaAssets && m_initLuaConfig && !m_initialized && _luaEnvironment)
        OnVitalAssetsLoaded();
}

// --- B: the script loader

std::optional<std::string> LuaManager::CustomLoaderMethod(const std::string& name) {
    std::string key = ScriptKeyOf(name);
    if (USE_REMOTE_CODE && s_remoteCodeLookup) {
        if (auto downloaded = s_remoteCodeLookup(name))
            return downloaded;
    }
    auto it = m_luaAssetsMap.find(key);
    if (it == m_luaAssetsMap.end() || !it->second)
        return std::nullopt;
    return Crypt::CryptBytes(it->second->bytes());
}

// --- C: starting the scripts

template <typename F>
void LuaManager::Bind(F& handle, const char* global, bool required) {
    handle = F(*_luaEnvironment, global);
    // Bound again for every new cache key of CSharpCallLuaMethod, but told only once.
    if (handle || !required || !m_reportedGlobals.insert(global).second)
        return;
    if (_luaEnvironment->Global(global)) {
        Log::Error(
            "LuaManager: the scripts' global \"{}\" is not a function; it will not be called",
            global);
    } else {
        Log::Error(
            "LuaManager: the scripts define no global function \"{}\"; it will not be called",
            global);
    }
}

bool LuaManager::CallGlobal(const char* global) {
    lua::Function<void()> function;
    Bind(function, global, true);
    return !function || function.Call().ok;
}

void LuaManager::OnVitalAssetsLoaded() {
    if (!LuaEntry) {
        Log::Error("LuaManager: no entry script is set; the scripts cannot start");
        return;
    }
    if (!_luaEnvironment->Run(LuaEntry->text(), LuaEntry->name()).ok)
        return;

    Bind(_luaUpdate, "LuaUpdate", true);
    Bind(_luaFixedUpdate, "LuaFixedUpdate", true);
    Bind(_luaDestroy, "LuaDestroy", true);
    Bind(_luaOnApplicationFocus, "LuaOnApplicationFocus", true);
    Bind(_luaOnApplicationPause, "LuaOnApplicationPause", true);
    Bind(_luaOnApplicationQuit, "LuaOnApplicationQuit", false);
    Bind(_luaOnApplicationStart, "LuaOnApplicationStart", false);
    Bind(_createLuaComponentHandler, "CreateLuaComponentByName", true);

    InitialConfig();
    m_initialized = true;
    m_initializing = false;
    Log::Info("本地文件存储路径:\n " + PathHelper::GetWritablePath());

    if (!CallGlobal("Awake") || !CallGlobal("Start"))
        return;

    Bind(_getLocalizedTextHandler, "GetLocalizedText", false);

    if (!s_bGameStarted) {
        s_bGameStarted = true;
        if (_luaOnApplicationStart)
            _luaOnApplicationStart();
    }
}

void LuaManager::InitialConfig() {
    ZipHelper::SetDefaultCodePage(ZipHelper::kUtf8CodePage);
    engine::Application::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetResolutionScalingFixedDPIFactor(0.8);
}

// --- services

lua::Ref LuaManager::CreateLuaComponentByName(engine::GameObject* go, const std::string& typeName) {
    if (!_createLuaComponentHandler)
        return {};
    return _createLuaComponentHandler(go, typeName);
}

void LuaManager::CSharpCallLuaMethod(const std::string& scriptName, const std::string& funcName,
                                     const TextList& argv) {
    // Buttons on the start-up screen play their sounds before the scripts run: nothing is
    // there to hear them yet, and nothing may be cached for later.
    if (!m_initialized)
        return;
    // Every key caches the same global; the cache only saves looking it up again.
    std::string cacheKey = scriptName + funcName;
    auto it = _cacheCallLuaFuncDic.find(cacheKey);
    if (it == _cacheCallLuaFuncDic.end()) {
        CallLuaFunction function;
        Bind(function, "CSharpCallLuaMethod", true);
        it = _cacheCallLuaFuncDic.emplace(cacheKey, std::move(function)).first;
    }
    if (it->second)
        it->second(scriptName, funcName, argv);
}

std::string LuaManager::GetLocalizedText(const std::string& key, const TextList& parameters) {
    if (!_getLocalizedTextHandler)
        return key;
    auto result = _getLocalizedTextHandler.Call(key, parameters);
    return result.ok ? result.value : key;
}

std::string LuaManager::GetLuaRequirePathByName(const std::string&) const {
    return "";
}

// --- D: relays
// A global that did not bind as a function was reported when it was bound; the relays skip
// it rather than report it again every frame.

void LuaManager::Update() {
    if (!m_initialized)
        return;
    if (_luaUpdate)
        _luaUpdate(engine::Time::deltaTime());
    _luaEnvironment->Tick();
}

void LuaManager::FixedUpdate() {
    if (m_initialized && _luaFixedUpdate)
        _luaFixedUpdate();
}

void LuaManager::OnApplicationFocus(bool hasFocus) {
    if (m_initialized && _luaOnApplicationFocus)
        _luaOnApplicationFocus(hasFocus);
}

void LuaManager::OnApplicationPause(bool paused) {
    if (m_initialized && _luaOnApplicationPause)
        _luaOnApplicationPause(paused);
}

void LuaManager::OnApplicationQuit() {
    if (m_initialized && _luaOnApplicationQuit)
        _luaOnApplicationQuit();
    s_bGameStarted = false;
}

// --- F and G: teardown

void LuaManager::OnDisable() {
    _cacheCallLuaFuncDic.clear();
    // Every Lua-bound component, active or not, those of loaded templates included.
    for (auto* disposable : engine::Object::FindObjectsOfTypeAll<DisposableBehaviour>()) {
        disposable->LuaDispose();
    }
    for (auto* trigger : engine::Object::FindObjectsOfTypeAll<LuaEventTrigger>())
        trigger->ClearLuaEvent();
    // And every engine view that holds a script callback: the recycling grid and list views.
    for (auto* view : engine::Object::FindObjectsOfTypeAll<engine::IDisposable>())
        view->Dispose();
    _createLuaComponentHandler.Reset();
    _getLocalizedTextHandler.Reset();
    _luaUpdate.Reset();
    _luaFixedUpdate.Reset();
    _luaOnApplicationFocus.Reset();
    _luaOnApplicationPause.Reset();
    if (_luaEnvironment)
        _luaEnvironment->CollectGarbage();
    if (_luaDestroy)
        _luaDestroy();
    _luaDestroy.Reset();
}

void LuaManager::OnDestroy() {
    DropHandles();
    DisposeLuaState();
    // The scripts were this host's alone; with them gone, so is what only they held.
    m_luaAssetsMap.clear();
    if (auto* content = engine::ContentSystem::Current())
        content->UnloadUnusedAssets();
}

void LuaManager::DropHandles() {
    _cacheCallLuaFuncDic.clear();
    _getLocalizedTextHandler.Reset();
    _luaOnApplicationPause.Reset();
    _luaOnApplicationQuit.Reset();
    _luaOnApplicationStart.Reset();
    _createLuaComponentHandler.Reset();
    _luaUpdate.Reset();
    _luaFixedUpdate.Reset();
    _luaDestroy.Reset();
    _luaOnApplicationFocus.Reset();
}
