/*
 * Checks how queued log lines reach the daily files and what keeps those files in bounds. The
 * fixture tests log on a set clock, save through the helper and compare whole files byte for byte;
 * the DailyLogFiles tests call Append directly to reach its size limit and a blocked path. Disk
 * failures come from AtomicFileWriter's hook, which stays in force until it is cleared, so each
 * test that sets it also resets it.
 */
#include "diagnostics/DailyLogFiles.h"
#include "diagnostics/LogHelperTest.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/AtomicFile.h"
#include "support/LocalBackend.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Log;
using engine::LogType;
using engine::platform::AtomicFileWriter;
using testing_support::LocalTime;
using testing_support::LogHelperTest;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

namespace {

// Lists everything in the directory, so comparing with it also shows that no temporary file was
// left. Sorted because a directory listing has no set order.
std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(LogHelperTest, OneSaveWritesEachDateToItsOwnFileAndAppendsLater) {
    Log::Error("before midnight");
    // The date changes with the first entry still queued, so a single save has to split the queue
    // over two files.
    SetNow(LocalTime(2024, 3, 6, 0, 0, 1));
    Log::Error("after midnight");
    Log::Error("after again");
    ASSERT_TRUE(helper->SaveLog2File(true));
    EXPECT_TRUE(helper->logQueue().empty());
    EXPECT_EQ(FileNames(logDir()), (std::vector<std::string>{"2024-03-05.txt", "2024-03-06.txt"}));
    // An entry's text ends with its own line break, and "####" then closes the entry in the file.
    EXPECT_EQ(ReadWholeFile(logDir() / "2024-03-05.txt"),
              "[2024-03-05T23:59:58]##before midnight\n####");
    EXPECT_EQ(ReadWholeFile(logDir() / "2024-03-06.txt"),
              "[2024-03-06T00:00:01]##after midnight\n####"
              "[2024-03-06T00:00:01]##after again\n####");

    // The clock has not moved, so this goes to the same day's file, behind what is already there.
    Log::Error("later");
    ASSERT_TRUE(helper->SaveLog2File(false));
    EXPECT_EQ(ReadWholeFile(logDir() / "2024-03-06.txt"),
              "[2024-03-06T00:00:01]##after midnight\n####"
              "[2024-03-06T00:00:01]##after again\n####"
              "[2024-03-06T00:00:01]##later\n####");
    EXPECT_TRUE(helper->SaveLog2File(false));  // an empty queue writes nothing
}

// A second that ends while a line is captured must not file it under a day its stamp does not
// show.
TEST_F(LogHelperTest, ALineIsFiledUnderItsOwnStampsDay) {
    SetNow(LocalTime(2024, 3, 5, 23, 59, 59));
    // The first read gives 23:59:59 and a second would give 00:00:00 on 6 March. Taking the stamp
    // and the date from separate reads would therefore file this line under the wrong day.
    TickPerRead(std::chrono::seconds(1));
    Log::Error("at the last second");
    ASSERT_TRUE(helper->SaveLog2File(false));
    EXPECT_EQ(FileNames(logDir()), std::vector<std::string>{"2024-03-05.txt"});
    EXPECT_EQ(ReadWholeFile(logDir() / "2024-03-05.txt"),
              "[2024-03-05T23:59:59]##at the last second\n####");
}

TEST_F(LogHelperTest, FailedWriteKeepsTheEntriesAndSaysSoOnceWithoutCapturingIt) {
    Log::Error("first day");
    SetNow(LocalTime(2024, 3, 6, 8, 0, 0));
    Log::Error("second day");
    // The first day's file goes in; the disk is full for the second.
    AtomicFileWriter::SetFailureHookForTesting(
        [](const fs::path& target, size_t) { return target.filename() != "2024-03-06.txt"; });
    // An EXPECT, not an ASSERT, so that the hook is cleared below even when this fails.
    EXPECT_FALSE(helper->SaveLog2File(false));
    AtomicFileWriter::SetFailureHookForTesting({});
    EXPECT_EQ(CountLog(LogType::Error, "LogHelper: cannot write the log of 2024-03-06"), 1);
    // Only the entry that could not be written is left: the first day's has gone to its file, and
    // the error just logged about the failure was not queued.
    ASSERT_EQ(helper->logQueue().size(), 1u);
    EXPECT_EQ(helper->logQueue().front().CurTime, "2024-03-06");
    EXPECT_FALSE(fs::exists(logDir() / "2024-03-06.txt"));

    // The retry writes what is left, so the first day's file still holds its entry once, not
    // twice.
    ASSERT_TRUE(helper->SaveLog2File(false));
    EXPECT_EQ(ReadWholeFile(logDir() / "2024-03-05.txt"), "[2024-03-05T23:59:58]##first day\n####");
    EXPECT_EQ(ReadWholeFile(logDir() / "2024-03-06.txt"),
              "[2024-03-06T08:00:00]##second day\n####");
}

TEST_F(LogHelperTest, PauseOnAFullDiskDoesNotThrowAndKeepsTheQueue) {
    Log::Error("kept");
    AtomicFileWriter::SetFailureHookForTesting([](const fs::path&, size_t) { return false; });
    // Pausing saves the queue, and here every write fails.
    EXPECT_NO_THROW(world().SetApplicationPause(true));
    AtomicFileWriter::SetFailureHookForTesting({});
    EXPECT_EQ(helper->logQueue().size(), 1u);
    EXPECT_EQ(engine::HttpClient::ActiveRequests(), 0u);  // no files, so nothing to send
}

TEST(DailyLogFiles, DayFileOverItsLimitLosesWholeOldestEntries) {
    testing_support::TestDirectory dir("daily-log-files");
    const std::string logs = (dir.path() / "Logs").string();
    std::string error;
    // 16 bytes, which fit the limit of 20. The next 8 would make 24, so "aaaa####" is dropped as a
    // whole and 16 remain.
    ASSERT_TRUE(DailyLogFiles::Append(logs, "2024-03-05", "aaaa####bbbb####", 20, error));
    ASSERT_TRUE(DailyLogFiles::Append(logs, "2024-03-05", "cccc####", 20, error)) << error;
    EXPECT_EQ(ReadWholeFile(fs::path(logs) / "2024-03-05.txt"), "bbbb####cccc####");
    // One entry longer than the limit keeps its end.
    ASSERT_TRUE(DailyLogFiles::Append(logs, "2024-03-05", "0123456789####", 8, error));
    // The entry has 14 bytes and the limit is 8, so its last 8 stay and the older entries are
    // gone.
    EXPECT_EQ(ReadWholeFile(fs::path(logs) / "2024-03-05.txt"), "6789####");
}

TEST(DailyLogFiles, SomethingElseInPlaceOfADayFileMovesAsideAndIsKept) {
    testing_support::TestDirectory dir("daily-log-files");
    const fs::path logs = dir.path() / "Logs";
    fs::create_directories(logs / "2024-03-05.txt");  // a directory where the file would be
    std::string error;
    // The directory is renamed with ".damaged" added, which frees the name for a new file; Append
    // still succeeds.
    ASSERT_TRUE(DailyLogFiles::Append(logs.string(), "2024-03-05", "x####", 100, error)) << error;
    EXPECT_EQ(ReadWholeFile(logs / "2024-03-05.txt"), "x####");
    EXPECT_TRUE(fs::is_directory(logs / "2024-03-05.txt.damaged"));
}

TEST_F(LogHelperTest, StartKeepsTheTenNewestDaysAndNoLeftovers) {
    fs::create_directories(logDir());
    // Made out of order, so the listing's own order is not the dates'.
    for (int day : {7, 1, 12, 3, 10, 5, 2, 11, 9, 4, 8, 6})
        WriteWholeFile(logDir() / fmt::format("2024-03-{:02}.txt", day), "x");
    // Its name begins like a day file's, yet it must neither survive nor take one of the ten
    // places.
    WriteWholeFile(logDir() / "2024-03-12.txt.tmp.a1B2c3", "what a killed write left");
    // The fixture's helper started before these files existed, so a second component is needed to
    // run the cleaning at start over them.
    engine::GameObject::Create("next run")->AddComponent<LogHelper>();
    std::vector<std::string> expected;
    // Twelve days less the two oldest leaves 3 to 12.
    for (int day = 3; day <= 12; ++day)
        expected.push_back(fmt::format("2024-03-{:02}.txt", day));
    EXPECT_EQ(FileNames(logDir()), expected);
}

}  // namespace
