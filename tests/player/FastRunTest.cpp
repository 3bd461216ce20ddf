// A fast run steps frames without real time and reads content between frames, so the same
// event falls in the same frame on every run: the demo's lines, each naming its frame, must be
// the same twice over (the replayed input included), and the scripts and their components must
// be running well before the 30th frame.
#include "support/LocalBackend.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ReadWholeFile;
using testing_support::RunProgram;

class FastRunTest : public ::testing::Test {
protected:
    // The demo's own lines ("[demo] [frame N] ...") of one fast run, its input replayed.
    std::vector<std::string> DemoLines(const std::string& run) {
        auto output = m_dir.path() / (run + ".out");
        auto input = std::filesystem::path(VESK_DEMO_SOURCE).parent_path() / "input.txt";
        int exit = RunProgram({VESK_PLAYER, "run", "--fast", "--frames", "400", "--input",
                               input.string(), "--data", (m_dir.path() / "data").string()},
                              output);
        EXPECT_EQ(exit, 0) << ReadWholeFile(output);
        std::vector<std::string> lines;
        std::istringstream text(ReadWholeFile(output));
        for (std::string line; std::getline(text, line);) {
            if (line.find("[demo] [frame") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    testing_support::TestDirectory m_dir{"vesk-fast"};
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
}

}  // namespace
