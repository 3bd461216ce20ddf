/*
 * Checks what happens to a request still running when the world shuts down, with the log upload
 * that follows an error as the request. Shutdown leaves it active, and player::FinishRequests then
 * waits up to a cap and returns how many are left.
 */
#include "diagnostics/LogHelperTest.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetTest.h"
#include "player/QuitWait.h"
#include "support/LocalBackend.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using engine::LogType;
using testing_support::LocalBackend;

namespace {

using QuitWaitTest = testing_support::LogHelperTest;

// The world takes the log capture down right after the quit that sent its upload; the upload
// still arrives, because the player waits for it before it ends the world.
TEST_F(QuitWaitTest, UploadSentOnQuitArrivesBeforeTheWorldEnds) {
    LocalBackend& backend = LocalBackend::Shared();
    helper->SetS3Url(backend.Url("/logs/"));
    helper->DownLoadLogConfig("quitting player", {});
    // The config download has to end first, or the count of 1 after Shutdown could include it as
    // well as the upload.
    ASSERT_TRUE(
        testing_support::StepUntil([] { return engine::HttpClient::ActiveRequests() == 0; }));
    engine::Log::Error("last words");
    const fs::path archive = writable() / "Log.zip";

    world().Shutdown();
    EXPECT_EQ(engine::HttpClient::ActiveRequests(), 1u);
    EXPECT_EQ(player::FinishRequests(5, [] {}), 0u);
    EXPECT_EQ(CountLog(LogType::Info, "log sucess"), 1);
    EXPECT_TRUE(fs::exists(backend.www() / "bucket" / "quitting player" / "Log.zip"));
    EXPECT_FALSE(fs::exists(archive));
}

// The request is still unanswered when the cap of 0.05 runs out, so it is returned as left over
// and the warning counts it.
TEST_F(QuitWaitTest, GivesUpAtItsCap) {
    testing_support::SilentServer silent;
    helper->SetS3Url(silent.Url("/logs/"));
    engine::Log::Error("last words");
    world().Shutdown();
    EXPECT_EQ(player::FinishRequests(0.05, [] {}), 1u);
    EXPECT_EQ(CountLog(LogType::Warning, "gave up waiting for 1 request(s) sent on quit"), 1);
}

TEST(QuitWait, NothingToWaitForWithoutAClient) {
    engine::World world;
    // With no request active the callback must not run even once; its ADD_FAILURE turns any wait
    // into a failure.
    EXPECT_EQ(player::FinishRequests(5, [] { ADD_FAILURE() << "waited"; }), 0u);
}

}  // namespace
