// The debug adapter as an editor meets it: the DAP client tests of dev/dap-client (a real client
// from the npm registry, run by Node) drive `veskhost run --debug` on a fixture game packed here.
#include "DemoStartup.h"
#include "PlayerBackend.h"
#include "support/BuiltProgram.h"
#include "support/LocalBackend.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::BuiltProgram;
using testing_support::ReadWholeFile;
using testing_support::RunProgram;

TEST(DebugAdapterTest, AnEditorAttachesStepsAndEvaluates) {
#ifndef VESK_DEBUG_ADAPTER
    GTEST_SKIP() << "this build has no debug adapter";
#endif
    fs::path client = fs::path(VESK_DAP_CLIENT);
    fs::path mocha = client / "node_modules" / "mocha" / "bin" / "mocha.js";
    if (std::string(VESK_NODE).empty() || !fs::exists(mocha))
        GTEST_SKIP() << "no Node or no DAP client (scripts/bootstrap installs them)";

    testing_support::TestDirectory scratch{"vesk-debug-adapter"};
    const fs::path& dir = scratch.path();
    // The demo's start-up scene and tables, with the fixture's scripts.
    fs::path source = dir / "src";
    testing_support::CopyDemoStartup(source);
    fs::copy(fs::path(VESK_DEBUG_GAME), source, fs::copy_options::recursive);
    fs::create_directories(dir / "data");
    ASSERT_EQ(
        RunProgram(BuiltProgram(VESK_PLAYER, {"pack", source.string(), (dir / "content").string()}),
                   dir / "pack.out"),
        0)
        << ReadWholeFile(dir / "pack.out");

    PlayerBackend backend;
    backend.Serve(dir / "content");
    ::setenv("VESK_PLAYER", VESK_PLAYER, 1);
    ::setenv("VESK_EMULATOR", VESK_TEST_EMULATOR, 1);
    ::setenv("VESK_DEBUG_CONTENT", (dir / "content").c_str(), 1);
    ::setenv("VESK_DEBUG_DATA", (dir / "data").c_str(), 1);
    ::setenv("VESK_DEBUG_SOURCE", source.c_str(), 1);
    int status =
        RunProgram({VESK_NODE, mocha.string(), "--timeout", "30000", (client / "test").string()},
                   dir / "mocha.out");
    EXPECT_EQ(status, 0) << ReadWholeFile(dir / "mocha.out");
}

}  // namespace
