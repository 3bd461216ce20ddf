// A game run from its source tree with the watch on, driven frame by frame in this process as
// the player drives it: an edited script runs after the restart it causes, and a change that
// does not build is shown with its place while the running game goes on.
#include "PlayerBackend.h"
#include "engine/core/Log.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "player/GameSession.h"
#include "player/HeadlessPlayer.h"
#include "player/LiveReload.h"
#include "support/EngineTest.h"
#include "support/QuietGlobals.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::LogType;

namespace {

constexpr const char* kEntry = R"lua(
local probe = require "probe"
function LuaDestroy() end
function CreateLuaComponentByName() end
function LuaOnApplicationStart() print("probe says " .. probe.word) end
)lua";

class LiveReloadTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterGameContentTypes();
        LuaManager::s_bGameStarted = false;
        fs::copy(VESK_DEMO_SOURCE, source, fs::copy_options::recursive);
        std::ofstream(source / "Assets/Scripts/LuaEntry.lua.txt", std::ios::trunc)
            << testing_support::kQuietHostGlobals << kEntry;
        SaveProbe("first");
        reload = std::make_unique<player::LiveReload>(
            source, m_dir.path() / "packed",
            [this](const std::string& line) { lines.push_back(line); });
        ASSERT_TRUE(reload->Pack());
        auto options = player::GameSession::OptionsFor((m_dir.path() / "packed").string(), true);
        options.remoteUpdates = false;
        options.cacheDirectory = (m_dir.path() / "downloads").string();
        session = std::make_unique<player::GameSession>(options);
        ASSERT_TRUE(reload->Watch());
        ASSERT_TRUE(RunUntil([this] { return Said("probe says first") == 1; }));
    }
    void TearDown() override {
        reload.reset();
        session.reset();
        EngineTest::TearDown();
    }

    // Saves the script as editors that save by rename do: a hidden file renamed over it.
    void SaveProbe(const std::string& word, const std::string& text = {}) {
        fs::path temporary = source / "Lua/.probe.lua.swp";
        fs::create_directories(temporary.parent_path());
        std::ofstream(temporary, std::ios::trunc)
            << (text.empty() ? "return { word = \"" + word + "\" }\n" : text);
        fs::rename(temporary, source / "Lua/probe.lua");
    }
    // Steps the player's fast frames until `done` holds, 600 at most.
    bool RunUntil(const std::function<bool()>& done) {
        player::RunOptions options;
        options.fast = true;
        options.frames = 600;
        player::RunFrames(options, [&] { return !done(); });
        return done();
    }
    int Said(const std::string& text) const { return CountLog(LogType::Info, text); }
    int Reported(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    static PlayerBackend& Backend() {
        static PlayerBackend backend;
        return backend;
    }

    testing_support::TestDirectory m_dir{"vesk-live"};
    fs::path source = m_dir.path() / "src";
    std::vector<std::string> lines;
    std::unique_ptr<player::LiveReload> reload;
    std::unique_ptr<player::GameSession> session;

private:
    PlayerBackend& m_backend = Backend();
};

TEST_F(LiveReloadTest, AnEditedScriptRunsAfterOneRestart) {
    // Two saves in one frame are one burst: one rebuild, one restart.
    SaveProbe("second");
    SaveProbe("third");
    ASSERT_TRUE(RunUntil([this] { return Said("probe says third") == 1; }));
    EXPECT_EQ(Reported("[reload] changed: Lua/probe.lua; restarting"), 1);
    EXPECT_EQ(Said("probe says second"), 0);
    EXPECT_EQ(Said("probe says"), 2);
}

TEST_F(LiveReloadTest, AChangeThatDoesNotBuildLeavesTheGameRunning) {
    engine::Ref<LuaManager> running(LuaManager::Instance());
    SaveProbe("", "return { word = = }\n");
    ASSERT_TRUE(RunUntil([this] { return Reported("does not build") == 1; }));
    EXPECT_EQ(Reported("Lua/probe.lua:1: unexpected symbol near '='"), 1) << lines.back();
    player::RunFrames(player::RunOptions{.frames = 30, .fast = true});
    ASSERT_TRUE(running) << "the game was restarted on a broken build";
    EXPECT_TRUE(running->isInitialized());
    EXPECT_EQ(Said("probe says"), 1);

    SaveProbe("mended");
    ASSERT_TRUE(RunUntil([this] { return Said("probe says mended") == 1; }));
}

}  // namespace
