/*
 * Checks player::ParseRunOptions in two ways: a table of command lines that must be accepted or
 * refused with a fitting message, and a test that accepted values reach their fields. The parser
 * reports a refusal through the error string of its result, which is empty on success.
 */
#include "player/RunOptions.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;  // empty: accepted
};

class RunOptionsTest : public ::testing::TestWithParam<Case> {};

TEST_P(RunOptionsTest, AcceptsOrExplains) {
    auto parsed = player::ParseRunOptions(GetParam().arguments);
    if (GetParam().error.empty()) {
        EXPECT_EQ(parsed.error, "");
    } else {
        // Only a fragment has to match, so the rest of the message may change. A command line
        // wrongly accepted fails here too, since no fragment is found in an empty error.
        EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
    }
}

// Port 0 is accepted, while 65536 is one past the highest 16-bit port, 65535.
const Case kCases[] = {
    {"Nothing", {}, ""},
    {"FramesFast", {"--frames", "10", "--fast"}, ""},
    {"Seconds", {"--seconds", "2.5"}, ""},
    {"Data", {"--data", "/tmp/x"}, ""},
    {"FramesWithoutValue", {"--frames"}, "--frames needs"},
    {"FramesNotANumber", {"--frames", "ten"}, "--frames needs"},
    {"NegativeSeconds", {"--seconds", "-1"}, "--seconds needs"},
    {"Both", {"--frames", "1", "--seconds", "1"}, "not both"},
    {"Unknown", {"--fly"}, "unknown option '--fly'"},
    {"SourceWatched", {"--source", "game", "--watch"}, ""},
    {"WatchWithoutSource", {"--watch"}, "--watch needs --source"},
    {"SourceAndContent", {"--source", "game", "--content", "out"}, "not both"},
    {"DebugAnyPort", {"--debug", "0"}, ""},
    {"DebugPortTooHigh", {"--debug", "65536"}, "--debug needs a port"},
    {"DebugWithoutPort", {"--debug"}, "--debug needs a port"},
    {"ScreenshotWithoutFile", {"--screenshot"}, "--screenshot needs a file"},
    {"EveryZeroFrames", {"--screenshot-every", "0", "shots"}, "1 or more"},
    {"EveryWithoutDirectory", {"--screenshot-every", "5"}, "needs a directory"},
};

// The row's name becomes the end of the test's name, as in
// Table/RunOptionsTest.AcceptsOrExplains/Both, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, RunOptionsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunOptions, ValuesLandInTheirFields) {
    auto parsed =
        player::ParseRunOptions({"--frames", "7", "--fast", "--data", "d", "--debug", "4711"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.frames, 7);
    // Stays unset, as --frames and --seconds exclude each other.
    EXPECT_FALSE(parsed.options.seconds);
    EXPECT_TRUE(parsed.options.fast);
    EXPECT_EQ(parsed.options.dataDirectory, "d");
    EXPECT_FALSE(parsed.options.android);  // no Java VM unless asked for
    EXPECT_TRUE(player::ParseRunOptions({"--android"}).options.android);
    EXPECT_EQ(parsed.options.debugPort, 4711);

    // One option here takes two values: 15 goes to screenshotEvery and "shots" to
    // screenshotDirectory, apart from the single picture's "last.png".
    auto pictures = player::ParseRunOptions(
        {"--window", "--screenshot", "last.png", "--screenshot-every", "15", "shots"});
    ASSERT_EQ(pictures.error, "");
    EXPECT_TRUE(pictures.options.window);
    EXPECT_EQ(pictures.options.screenshot, "last.png");
    EXPECT_EQ(pictures.options.screenshotEvery, 15);
    EXPECT_EQ(pictures.options.screenshotDirectory, "shots");
}

}  // namespace
