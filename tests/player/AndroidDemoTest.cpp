// The demo game on the stand-in Android host (`veskhost run --android`): its SDK round logs in,
// buys a product, shows an advert and schedules a notification, each answered by the stand-in
// on a thread of its own and heard by the scripts at a frame — every line below is one the
// scripts print from a relay event.
#include "PlayerBackend.h"
#include "support/BuiltProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using testing_support::BuiltProgram;
using testing_support::ReadWholeFile;
using testing_support::RunProgram;

TEST(AndroidDemoTest, TheSdkRoundIsAnsweredByTheStandInHost) {
    if (std::string_view reason = VESK_SKIP_JAVA_VM_TESTS; !reason.empty())
        GTEST_SKIP() << reason;
    PlayerBackend backend;
    backend.Serve(VESK_DEMO_SERVER_CONTENT);
    testing_support::TestDirectory dir{"vesk-android-demo"};
    auto output = dir.path() / "run.out";
    // The leak checker's scan at the player's exit faults on the Java VM's guard pages (sanitizer
    // builds); the player's leaks are checked by the runs without a VM.
    testing_support::ScopedEnvironment noLeakScan{"LSAN_OPTIONS", "detect_leaks=0"};
    int exit = RunProgram(BuiltProgram(VESK_PLAYER, {"run", "--android", "--frames", "300",
                                                     "--data", (dir.path() / "data").string()}),
                          output);
    const std::string text = ReadWholeFile(output);
    ASSERT_EQ(exit, 0) << text;
    for (const char* line : {
             "sdk: login true (standin-player) logged in with {\"channel\":\"demo\"}",
             "sdk: payment initialised on standin, result 0",
             "sdk: purchase of {\"productId\":\"gem_60\",\"price\":6}: order standin-order",
             "sdk: adverts initialised: true",
             "sdk: advert loaded: true ; ready: true",
             "sdk: advert shown: true",
             "notification 1 scheduled in 3600 seconds",
             "notification permission status 1",
         })
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\n" << text;
}

}  // namespace
