// The replayed input of `veskhost run --input`: what a file says reaches engine Input on the
// frames it falls on, and a file that is not a replay is refused with the line that is wrong.
#include "player/HeadlessPlayer.h"
#include "player/InputReplay.h"
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include <fstream>

namespace {

using player::InputReplay;

class InputReplayTest : public testing_support::EngineTest {};

TEST_F(InputReplayTest, EntriesReachInputOnTheFramesTheyFallOn) {
    std::string error;
    auto replay = InputReplay::Parse(R"(# a tap, then a drag with a second finger down
0.05 press 10 20
0.05 release 10 20   # the same frame
0.09 touches 2
0.09 press 30 40 1
0.21 move 35.5 40 1
0.31 scroll 1 2 0 -3
)",
                                     "tap.txt", error);
    ASSERT_TRUE(replay) << error;
    player::RunOptions options;
    options.fast = true;
    options.frames = 1;

    // Frames of 1/30 s end at 0.033, 0.067, 0.1, ...
    std::vector<std::vector<engine::PointerAction>> frames;
    for (int frame = 0; frame < 10; ++frame) {
        player::RunFrames(options, {}, &*replay);
        std::vector<engine::PointerAction> actions;
        for (const auto& input : engine::Input::TakePointerInputs())
            actions.push_back(input.action);
        frames.push_back(actions);
        if (frame == 2) {
            EXPECT_EQ(engine::Input::touchCount(), 2);
        }
    }
    using A = engine::PointerAction;
    EXPECT_EQ(frames[0], std::vector<A>{});
    EXPECT_EQ(frames[1], (std::vector<A>{A::Press, A::Release}));
    EXPECT_EQ(frames[2], std::vector<A>{A::Press});
    EXPECT_EQ(frames[6], std::vector<A>{A::Move});
    EXPECT_EQ(frames[9], std::vector<A>{A::Scroll});
    EXPECT_TRUE(replay->done());
}

TEST_F(InputReplayTest, AFileThatIsNotAReplayIsRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 press 1 2\n\n0.5 tap 1 2\n", "in.txt:3: unknown action 'tap'"},
        {"press 1 2\n", "in.txt:1: expected <seconds"},
        {"-1 press 1 2\n", "in.txt:1: expected <seconds"},
        {"0 press 1\n", "in.txt:1: expected: press <x> <y> [pointer]"},
        {"0 press 1 2 10\n", "in.txt:1: expected: press"},
        {"0 move 1 nan\n", "in.txt:1: expected: move"},
        {"0 scroll 1 2 3\n", "in.txt:1: expected: scroll <x> <y> <dx> <dy>"},
        {"0 touches 11\n", "in.txt:1: expected: touches"},
        {"0 release 1 2 0 extra\n", "in.txt:1: expected: release"},
        {"1 press 1 2\n0.5 release 1 2\n", "in.txt:2: its time is before"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputReplay::Parse(c.text, "in.txt", error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }

    testing_support::TestDirectory dir{"vesk-replay"};
    auto big = dir.path() / "big.txt";
    {
        std::ofstream out(big);
        std::string line(1023, ' ');
        for (size_t i = 0; i <= InputReplay::kMaxFileBytes / 1024; ++i)
            out << line << '\n';
    }
    std::string error;
    EXPECT_FALSE(InputReplay::Load(big, error));
    EXPECT_NE(error.find("big.txt"), std::string::npos) << error;
    EXPECT_FALSE(InputReplay::Load(dir.path() / "missing.txt", error));
}

}  // namespace
