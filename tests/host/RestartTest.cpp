// The game restart on a start-up scene that carries its host, as the game ships it: the
// version check goes to a real gateway on loopback, the scripts restart the game from inside
// their own frame call, and ten restarts leave the content and the objects as one start did.
#include "HostTest.h"
#include "engine/assets/ContentSystem.h"
#include "engine/core/GameObject.h"
#include "engine/lua/State.h"
#include "fixtures/ContentTest.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/PathHelper.h"
#include "host/lua_host.h"
#include "player/PlayerBackend.h"
#include "storage/UserDefault.h"
#include "support/TestDirectory.h"
#include "tools/ContentPacker.h"

#include <malloc.h>

#include <filesystem>
#include <fstream>

using engine::GameObject;
using engine::LogType;
namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "LuaManager", "components": [{"type": "LuaManager", "fields": {
    "_init": {"key": "Assets/Scenes/Init.scene"},
    "LuaEntry": {"key": "Assets/Scripts/Entry.txt"}}}]}
]})";

// The scripts restart the game from their frame call when the test asks, with a content load
// and a file read still under way.
constexpr const char* kEntry = R"lua(
function Awake() end
function Start() end
function LuaFixedUpdate() end
function LuaOnApplicationFocus() end
function LuaOnApplicationPause() end
function CreateLuaComponentByName() end
function LuaDestroy() print("script: LuaDestroy") end
function LuaOnApplicationStart() print("script: LuaOnApplicationStart") end
function LuaUpdate()
    if not restartNow then return end
    restartNow = false
    AddressableLoader():LoadText("Texts/hello.txt", nil, function() print("script: late text") end)
    CDNLoader.Instance:LoadText(PathHelper.GetWritablePath() .. "note.txt",
                                function() print("script: late file") end)
    LuaManager.Instance:RestartGame()
    print("script: restart asked, host now " .. tostring(LuaManager.Instance))
end
)lua";

class RestartTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        testing_support::PrepareHostRun();
        fs::path source = m_dir.path() / "src", packed = m_dir.path() / "out";
        fs::copy(VESK_FIXTURE_SOURCE, source, fs::copy_options::recursive);
        std::ofstream(source / "Assets/Scenes/Init.scene", std::ios::trunc) << kScene;
        fs::create_directories(source / "Assets/Scripts");
        std::ofstream(source / "Assets/Scripts/Entry.txt") << kEntry;
        auto pack = tools::PackContent(source.string(), packed.string());
        ASSERT_TRUE(pack.ok) << pack.error;
        Backend().Serve(packed);
        Open(packed.string());
        content->LoadScene("Assets/Scenes/Init.scene", engine::LoadSceneMode::Single);
        ASSERT_TRUE(StartedHost());
    }

    static PlayerBackend& Backend() {
        static PlayerBackend backend;
        return backend;
    }

    // Steps until the host `previous` is gone and another has started its scripts.
    LuaManager* StartedHost(const engine::Ref<LuaManager>& previous = {}) {
        auto started = [&] {
            LuaManager* host = LuaManager::Instance();
            return !previous && host != nullptr && host->isInitialized();
        };
        return StepUntil(started) ? LuaManager::Instance() : nullptr;
    }
    LuaManager* RestartFromTheScripts() {
        engine::Ref<LuaManager> old(LuaManager::Instance());
        old->luaState()->SetGlobal("restartNow", true);
        LuaManager* fresh = StartedHost(old);
        EXPECT_NE(fresh, nullptr) << "the new host never started";
        return fresh;
    }

    // What a start leaves behind once the unheld assets are gone.
    struct Footprint {
        int assets;
        uint64_t assetBytes;
        size_t objects;
        size_t heap;
    };
    Footprint Measure() {
        // Until the loads of the start are all in (the count holds for a few frames): reads
        // run on reader threads, so a slow machine finishes them frames later.
        int same = 0;
        for (int frame = 0, count = -1; same < 3 && frame < 300; ++frame) {
            StepFrames(1);
            int now = content->loadedAssetCount();
            same = now == count ? same + 1 : 0;
            count = now;
        }
        assetsLeft = content->loadedAssetCount();
        content->UnloadUnusedAssets();
        return {content->loadedAssetCount(), content->loadedAssetBytes(), world().objectCount(),
                mallinfo2().uordblks};
    }

    int assetsLeft = 0;  // by the last start, before the test released anything
    testing_support::TestDirectory m_dir{"vesk-restart"};
};

TEST_F(RestartTest, AScriptRestartsTheGameFromItsFrameCall) {
    GameObject* relay = GameObject::Create("Relay");
    GameObject::DontDestroyOnLoad(relay);
    engine::Ref<GameObject> relayRef(relay);
    engine::Ref<LuaManager> old(LuaManager::Instance());
    EXPECT_FALSE(old->USE_REMOTE_CODE);
    UserDefault::Instance().SetBoolForKey("use_remote_code", true);
    std::ofstream(PathHelper::GetWritablePath() + "note.txt") << "a note";
    int errorsBefore = CountLog(LogType::Error);

    LuaManager* fresh = RestartFromTheScripts();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(old) << "the old host is gone";
    EXPECT_EQ(CountLog(LogType::Info, "script: restart asked, host now nil"), 1)
        << "the host the restart ends is no longer the instance";
    EXPECT_EQ(CountLog(LogType::Info, "script: LuaDestroy"), 1);
    EXPECT_EQ(CountLog(LogType::Info, "script: LuaOnApplicationStart"), 2);
    EXPECT_TRUE(LuaManager::s_bGameStarted);
    EXPECT_TRUE(fresh->USE_REMOTE_CODE) << "the new host reads the switch again";
    EXPECT_EQ(relayRef.get(), relay) << "an object kept across loads stays";

    // The load and the read the old scripts left behind end in the old world, silently.
    StepFrames(10);
    EXPECT_EQ(CountLog(LogType::Info, "script: late"), 0);
    EXPECT_EQ(CountLog(LogType::Error), errorsBefore);
    EXPECT_TRUE(fresh->isInitialized());
}

TEST_F(RestartTest, TenRestartsLeaveWhatOneStartLeft) {
    Footprint first = Measure();
    const int firstLeft = assetsLeft;
    ASSERT_GT(first.assets, 0);
    ASSERT_NE(RestartFromTheScripts(), nullptr);
    // The first restart makes the content loader's own kept object; nothing more may come.
    size_t objectsAfterOne = Measure().objects;
    for (int i = 1; i < 10; ++i)
        ASSERT_NE(RestartFromTheScripts(), nullptr) << "restart " << i + 1;
    Footprint last = Measure();
    // Before any release of the test's own: no more than a first start leaves (whether the
    // restart's release comes before or after the start drops an asset of its own is timing).
    EXPECT_LE(assetsLeft, firstLeft) << "the restart released what the old game held";
    EXPECT_EQ(last.assets, first.assets);
    EXPECT_EQ(last.assetBytes, first.assetBytes);
    EXPECT_EQ(last.objects, objectsAfterOne);
    // The allocator's count only where it is the one in use (not under a sanitizer's); the
    // log this test keeps grows a little with every restart.
    if (first.heap > 0) {
        EXPECT_LT(last.heap, first.heap + 512 * 1024);
    }
}

}  // namespace
