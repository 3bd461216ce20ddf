// A fast run steps frames without real time, reads content and waits for its requests between
// frames, so the same event falls in the same frame on every run: the demo's lines, each
// naming its frame, must be the same twice over (the replayed input included), with the
// start-up going through the gateway and downloading the server's newer content, and the
// scripts and their components must be running well before the 30th frame.
#include "PlayerBackend.h"
#include "support/BuiltProgram.h"
#include "support/LocalBackend.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::BuiltProgram;
using testing_support::ReadWholeFile;
using testing_support::RunProgram;

class FastRunTest : public ::testing::Test {
protected:
    void SetUp() override { m_backend.Serve(VESK_DEMO_SERVER_CONTENT); }

    // The demo's own lines ("[demo] [frame N] ...") and status lines of one fast run, its
    // input replayed; each run is a first start, on an empty data directory.
    std::vector<std::string> DemoLines(const std::string& run) {
        auto output = m_dir.path() / (run + ".out");
        std::filesystem::remove_all(m_dir.path() / "data");
        auto input = std::filesystem::path(VESK_DEMO_SOURCE).parent_path() / "input.txt";
        int exit = RunProgram(
            BuiltProgram(VESK_PLAYER, {"run", "--fast", "--frames", "400", "--input",
                                       input.string(), "--data", (m_dir.path() / "data").string()}),
            output);
        EXPECT_EQ(exit, 0) << ReadWholeFile(output);
        std::vector<std::string> lines;
        std::istringstream text(ReadWholeFile(output));
        for (std::string line; std::getline(text, line);) {
            if (line.find("[demo] [frame") != std::string::npos || line.starts_with("[status]"))
                lines.push_back(line);
        }
        return lines;
    }

    testing_support::TestDirectory m_dir{"vesk-fast"};
    PlayerBackend m_backend;
};

TEST_F(FastRunTest, TheSameEventsFallInTheSameFramesOnEveryRun) {
    auto first = DemoLines("first");
    auto second = DemoLines("second");
    EXPECT_EQ(first, second);

    auto frameOf = [&first](const std::string& event) {
        for (const auto& line : first) {
            if (line.ends_with(event))
                return std::stoi(line.substr(line.find("[frame ") + 7));
        }
        return -1;
    };
    int awake = frameOf("] Awake");
    int windowStart = frameOf("DemoWindow: Start");
    ASSERT_GT(awake, 0) << "the scripts never started";
    EXPECT_LT(awake, 30) << "the start waited for real time";
    EXPECT_GT(windowStart, awake) << "the window's Lua component started after the scripts";
    EXPECT_GT(frameOf("LuaDestroy"), windowStart);
    EXPECT_GT(frameOf("OkButton: click"), windowStart) << "the replayed input reached the button";
    EXPECT_NE(std::find(first.begin(), first.end(), "[status] 正在下载:0.00KB/5.00KB"), first.end())
        << "the start-up downloaded the server's newer content";
    EXPECT_GT(frameOf("news (5659 bytes): News from the content server: the demo's content was "
                      "updated after it shipped."),
              awake)
        << "the scripts load the downloaded news";
}

}  // namespace
