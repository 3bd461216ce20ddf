#include "HostTest.h"
#include "components/DisposableBehaviour.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/lua/State.h"
#include "engine/ui/IDisposable.h"
#include "fixtures/ContentTest.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/PathHelper.h"
#include "host/lua_host.h"

#include <memory>

using engine::GameObject;
using engine::LogType;

namespace {

// An entry script that records every call the host makes into the global list `calls`.
constexpr const char* kRecordingEntry = R"(
calls = {}
local function note(name) calls[#calls + 1] = name end
local ShopWindow = require "UI.Window.ShopWindow"
shopName = ShopWindow.name
function Awake() note("Awake") end
function Start() note("Start") end
function LuaOnApplicationStart() note("LuaOnApplicationStart") end
function LuaUpdate(dt) note("LuaUpdate") end
function LuaFixedUpdate() note("LuaFixedUpdate") end
function LuaOnApplicationFocus(f) note("Focus") end
function LuaOnApplicationPause(p) note("Pause") end
function LuaOnApplicationQuit() note("Quit") end
function LuaDestroy() destroyed = true end
function CreateLuaComponentByName(go, name) return { name = name } end
function GetLocalizedText(key, parameters) return key .. ":" .. parameters[1] end
)";

class LuaManagerTest : public testing_support::HostTest {
protected:
    LuaManager* MakeHost(const std::string& entryText) {
        entry = std::make_unique<engine::TextAsset>("Entry", entryText);
        host = GameObject::Create("LuaManager")->AddComponent<LuaManager>();
        // Only the Lua host is wanted here: its start-up sequence (the version check) stops at
        // once, and the scripts are started directly.
        host->StopAllCoroutines();
        host->LuaEntry = entry.get();
        return host;
    }
    // Steps until the scripts started or the host gave up (an error logged after it was made).
    bool Start(const std::string& entryText) {
        MakeHost(entryText);
        int errorsBefore = CountLog(LogType::Error);
        host->Initialize();
        return StepUntil(
            [&] { return host->isInitialized() || CountLog(LogType::Error) > errorsBefore; }, 30);
    }
    std::vector<std::string> Calls() {
        return host->luaState()->GetGlobal<std::vector<std::string>>("calls");
    }
};

TEST(LuaManagerKeys, ModuleNamesBecomeScriptKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.c", "Assets/Scripts/EncryptLua/Lua/a/b/c.lua.bytes"},
        {"main", "Assets/Scripts/EncryptLua/Lua/main.lua.bytes"},
        {"UI.Window.ShopWindow", "Assets/Scripts/EncryptLua/Lua/UI/Window/ShopWindow.lua.bytes"},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(LuaManager::ScriptKeyOf(name), key);
}

TEST_F(LuaManagerTest, StartsTheScriptsOnceWithEverythingLoaded) {
    ASSERT_TRUE(Start(kRecordingEntry));
    ASSERT_TRUE(host->isInitialized());
    EXPECT_EQ(CountLog(LogType::Error), 0);
    auto calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"Awake", "Start", "LuaOnApplicationStart"}));
    EXPECT_FALSE(host->luaState()->GetGlobal<std::string>("shopName").empty())
        << "the enciphered module was deciphered on require";
    EXPECT_EQ(CountLog(LogType::Info, "本地文件存储路径:\n " + PathHelper::GetWritablePath()), 1);
    EXPECT_EQ(host->GetLocalizedText("k", {"v"}), "k:v");
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::Application::vSyncCount(), 0);
    EXPECT_EQ(host->gameObject()->scene(), &engine::SceneManager::DontDestroyOnLoadScene());

    auto updates = [this] {
        auto now = Calls();
        return std::count(now.begin(), now.end(), "LuaUpdate");
    };
    auto before = updates();
    StepFrames(2);
    EXPECT_EQ(updates(), before + 2);
    calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "LuaOnApplicationStart"), 1);
}

// The data tables and the script assets load side by side: whichever half comes in last
// starts the scripts, and only once. Holding one half's reads back fixes the order.
class StartOrder : public LuaManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartOrder, TheLastHalfStartsTheScriptsOnce) {
    const bool tablesFirst = GetParam();
    const std::string laterPrefix = tablesFirst ? LuaManager::SCRIPT_KEY_PREFIX : "Assets/Data/";
    content->HoldReads(
        [laterPrefix](std::string_view key) { return key.starts_with(laterPrefix); });
    MakeHost(kRecordingEntry)->Initialize();

    auto firstHalfIn = [this, tablesFirst] {
        return tablesFirst ? host->dataTablesLoaded() : host->scriptAssetsLoaded();
    };
    ASSERT_TRUE(StepUntil(firstHalfIn));
    StepFrames(3);
    EXPECT_FALSE(tablesFirst ? host->scriptAssetsLoaded() : host->dataTablesLoaded());
    EXPECT_FALSE(host->isInitialized()) << "the scripts started with half the preload missing";

    content->ReleaseHeldReads();
    ASSERT_TRUE(StepUntil([this] { return host->isInitialized(); }));
    StepFrames(3);
    EXPECT_EQ(CountLog(LogType::Error), 0);
    auto calls = Calls();
    for (const char* once : {"Awake", "Start", "LuaOnApplicationStart"})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), once), 1) << once;
}

INSTANTIATE_TEST_SUITE_P(Halves, StartOrder, ::testing::Bool(), [](const auto& info) {
    return info.param ? "TablesFirst" : "ScriptsFirst";
});

TEST_F(LuaManagerTest, EventsBeforeTheStartAreNotForwarded) {
    MakeHost(kRecordingEntry);
    EXPECT_EQ(host->GetLocalizedText("key", {"x"}), "key") << "no scripts yet: the key itself";
    host->Initialize();
    host->Initialize();  // a second request while the first is under way changes nothing
    world().SetApplicationFocus(false);
    world().SetApplicationPause(true);
    ASSERT_TRUE(StepUntil([this] { return host->isInitialized(); }));
    auto calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Focus"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Pause"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Awake"), 1);
}

TEST_F(LuaManagerTest, QuitLetsTheNextHostStartTheGameAgain) {
    auto gameStarts = [this] {
        auto calls = Calls();
        return std::count(calls.begin(), calls.end(), "LuaOnApplicationStart");
    };
    ASSERT_TRUE(Start(kRecordingEntry));
    EXPECT_EQ(gameStarts(), 1);

    // A host rebuilt within the same run does not start the game a second time.
    engine::Object::DestroyImmediate(host->gameObject());
    ASSERT_TRUE(Start(kRecordingEntry));
    EXPECT_EQ(gameStarts(), 0);

    world().Shutdown();  // sends the quit, then destroys the host
    host = nullptr;
    EXPECT_FALSE(LuaManager::s_bGameStarted);

    // The next run's host starts the game again.
    entry.reset();
    content.reset();
    NewWorld();
    Open(VESK_FIXTURE_CONTENT);
    ASSERT_TRUE(Start(kRecordingEntry));
    EXPECT_EQ(gameStarts(), 1);
}

struct FailureCase {
    const char* name;
    std::string entryText;
    bool initialized;
    std::vector<std::string> calls;
};

class ScriptFailures : public LuaManagerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScriptFailures, StopTheStartWithOneErrorLine) {
    const auto& c = GetParam();
    ASSERT_TRUE(Start(c.entryText));
    StepFrames(2);
    EXPECT_EQ(host->isInitialized(), c.initialized);
    ASSERT_EQ(CountLog(LogType::Error, "broken"), 1);
    for (const auto& e : log()) {
        if (e.message.find("broken") == std::string::npos)
            continue;
        EXPECT_NE((e.message + e.stackTrace).find("stack traceback"), std::string::npos);
    }
    if (c.initialized) {
        EXPECT_EQ(Calls(), c.calls);
    }
}

const std::string kNote = "calls = {} function note(n) calls[#calls + 1] = n end\n";
const FailureCase kFailures[] = {
    {"EntryChunk", "error('broken entry')", false, {}},
    {"Awake",
     kNote + "function Awake() error('broken awake') end function Start() note('Start') end",
     true,
     {}},
    {"Start",
     kNote + "function Awake() note('Awake') end function Start() error('broken start') end "
             "function LuaOnApplicationStart() note('LuaOnApplicationStart') end",
     true,
     {"Awake"}},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LuaManagerTest, MissingGlobalsAreReportedOnceAndTheHostGoesOn) {
    ASSERT_TRUE(Start("function Awake() end function Start() end"));
    StepFrames(3);
    EXPECT_EQ(CountLog(LogType::Error, "\"LuaUpdate\""), 1);
    EXPECT_EQ(CountLog(LogType::Error, "\"LuaOnApplicationQuit\""), 0) << "optional";
    EXPECT_TRUE(host->CreateLuaComponentByName(host->gameObject(), "X").type() == lua::Type::Nil);
}

TEST_F(LuaManagerTest, GlobalsThatAreNotFunctionsAreReportedOnceAndNotCalled) {
    ASSERT_TRUE(Start(R"(
        function Awake() end
        function Start() end
        LuaUpdate = 5
        LuaFixedUpdate = "every step"
        LuaOnApplicationFocus = {}
        LuaOnApplicationPause = true
        CSharpCallLuaMethod = 0
    )"));
    StepFrames(3);
    for (bool flag : {false, true}) {
        world().SetApplicationFocus(flag);
        world().SetApplicationPause(!flag);
    }
    host->CSharpCallLuaMethod("AudioManager", "PlayEffect", {"click"});
    host->CSharpCallLuaMethod("Shop", "Open", {});

    for (const char* global : {"LuaUpdate", "LuaFixedUpdate", "LuaOnApplicationFocus",
                               "LuaOnApplicationPause", "CSharpCallLuaMethod"}) {
        EXPECT_EQ(CountLog(LogType::Error, global), 1) << global;
        EXPECT_EQ(CountLog(LogType::Error, std::string("\"") + global + "\" is not a function"), 1)
            << global;
    }
}

// Disposed components look whether the scripts have already been told to go.
class DisposeProbe : public engine::Cloneable<DisposeProbe, DisposableBehaviour> {
public:
    LuaManager* host = nullptr;
    std::vector<bool>* seen = nullptr;
    void LuaDispose() override {
        if (host && host->luaState())
            seen->push_back(host->luaState()->GetGlobal<bool>("destroyed"));
    }
};

// The same for an engine view that holds a script callback (a recycling list, for one).
class ViewProbe : public engine::Cloneable<ViewProbe, engine::Behaviour>,
                  public engine::IDisposable {
public:
    LuaManager* host = nullptr;
    std::vector<bool>* seen = nullptr;
    void Dispose() override {
        if (host && host->luaState())
            seen->push_back(host->luaState()->GetGlobal<bool>("destroyed"));
    }
};

TEST_F(LuaManagerTest, TeardownDisposesEveryLuaComponentBeforeLuaDestroy) {
    ASSERT_TRUE(Start(kRecordingEntry));
    std::vector<bool> seen;
    auto* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    auto* templ = GameObject::CreateIn(engine::SceneManager::TemplateStore(), "window");
    for (GameObject* object : {inactive, templ}) {
        auto* probe = object->AddComponent<DisposeProbe>();
        probe->host = host;
        probe->seen = &seen;
        auto* view = object->AddComponent<ViewProbe>();
        view->host = host;
        view->seen = &seen;
    }
    host->SetEnabled(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(host->luaState()->GetGlobal<bool>("destroyed"));
    // The probes would call back into a host that is gone from here on.
    engine::Object::DestroyImmediate(inactive);
    engine::Object::DestroyImmediate(templ);

    // Destroying the host disposes the state; no handle of the host may outlive it.
    engine::Object::DestroyImmediate(host->gameObject());
    host = nullptr;
    EXPECT_EQ(CountLog(LogType::Error, "still alive"), 0);
}

// A script that destroys the host at once ends its own state from inside a call into it: the
// state outlives that call and goes at the start of the next frame.
TEST_F(LuaManagerTest, AHostDestroyedFromInsideItsScriptsEndsTheirStateAfterTheCall) {
    ASSERT_TRUE(Start(kRecordingEntry));
    engine::Ref<LuaManager> ended(host);
    host = nullptr;
    auto ran = ended->luaState()->Run("Object.DestroyImmediate(LuaManager.Instance.gameObject)");
    EXPECT_TRUE(ran.ok);
    EXPECT_FALSE(ended);
    StepFrames(1);
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST(PathHelperTest, WritablePathEndsWithExactlyOneSlash) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    std::string path = PathHelper::GetWritablePath();
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.back(), '/');
    EXPECT_NE(path[path.size() - 2], '/');
    engine::Log::SetConsoleEnabled(true);
}

}  // namespace
