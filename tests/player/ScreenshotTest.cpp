// Screenshots of a fast run of the demo, its input replayed: the pictures show the windows in
// the state the replayed pointer put them in, so input, event system, widgets and drawing are
// seen working together, headless.
#include "PlayerBackend.h"
#include "engine/math/Color.h"
#include "engine/render/Screenshot.h"
#include "support/BuiltProgram.h"
#include "support/LocalBackend.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing_support::BuiltProgram;
using testing_support::ReadWholeFile;
using testing_support::RunProgram;

constexpr size_t kMaxPictureBytes = 16 * 1024 * 1024;

// The pixel at (x, y) of the screen, counted from the bottom left as the game counts.
engine::Color32 PixelAt(const engine::Picture& picture, int x, int y) {
    size_t at = (static_cast<size_t>(picture.height - 1 - y) * picture.width + x) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]};
}

TEST(ScreenshotTest, AFastRunDrawsTheDemoWindowsAsTheReplayLeftThem) {
    PlayerBackend backend;
    backend.Serve(VESK_DEMO_SERVER_CONTENT);
    testing_support::TestDirectory dir("vesk-shot");
    auto input = std::filesystem::path(VESK_DEMO_SOURCE).parent_path() / "input.txt";
    auto output = dir.path() / "run.out";
    // Past the replay's click on the third tab (3.2 s of game time; the demo runs at 60 frames
    // a second).
    int exit = RunProgram(
        BuiltProgram(VESK_PLAYER, {"run", "--fast", "--frames", "240", "--input", input.string(),
                                   "--data", (dir.path() / "data").string(), "--screenshot",
                                   (dir.path() / "last.png").string(), "--screenshot-every", "120",
                                   (dir.path() / "series").string()}),
        output);
    ASSERT_EQ(exit, 0) << ReadWholeFile(output);

    std::string error;
    auto last = engine::ReadPng(dir.path() / "last.png", kMaxPictureBytes, error);
    ASSERT_TRUE(last) << error;
    ASSERT_EQ(last->width, 720);
    ASSERT_EQ(last->height, 1280);
    EXPECT_EQ(PixelAt(*last, 110, 110), engine::Color32(77, 153, 242)) << "the OK button";
    EXPECT_EQ(PixelAt(*last, 590, 305), engine::Color32(242, 153, 51)) << "tab 3's highlight";
    EXPECT_NE(PixelAt(*last, 190, 305), engine::Color32(242, 153, 51)) << "tab 1 is off";

    for (const char* name : {"frame-000120.png", "frame-000240.png"})
        EXPECT_TRUE(engine::ReadPng(dir.path() / "series" / name, kMaxPictureBytes, error))
            << error;
}

}  // namespace
