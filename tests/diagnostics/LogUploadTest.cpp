/*
 * Checks the way of the daily files to the log bucket: they are zipped into Log.zip, sent to the
 * user's folder, and the local archive is removed once that succeeded. A shared local server
 * stands for the bucket and its files are read straight from disk, while a refusing port gives
 * failed connections. Requests finish only as frames are stepped, so tests wait with StepUntil and
 * can count a request as active right after starting it. The last tests cover how addresses are
 * built and how the bucket's settings are read.
 */
#include "diagnostics/LogBucket.h"
#include "diagnostics/LogHelperTest.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetTest.h"
#include "support/LocalBackend.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using engine::Log;
using engine::LogType;
using testing_support::LocalBackend;
using testing_support::StepUntil;

namespace {

// The names of an archive's entries.
std::set<std::string> EntryNames(const fs::path& archive) {
    std::set<std::string> names;
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    // ADD_FAILURE, because gtest's fatal assertions cannot be used in a function that returns a
    // value. The empty set then fails the caller's comparison too.
    if (zip == nullptr) {
        ADD_FAILURE() << "cannot open " << archive;
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.insert(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
    // Closes the archive without writing anything back.
    zip_discard(zip);
    return names;
}

class LogUploadTest : public testing_support::LogHelperTest {
protected:
    LocalBackend& backend() const { return LocalBackend::Shared(); }
    fs::path archive() const { return writable() / "Log.zip"; }

    // A user of its own per test, so that the bucket's files of one test are not another's.
    std::string User() const {
        // The space in the name also sends every upload here through the encoding of the address.
        return std::string("player ") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    fs::path Stored(const std::string& name) const {
        // The server's "/logs" address leads to the "bucket" directory, where the user's folder
        // has its decoded name.
        return backend().www() / "bucket" / User() / name;
    }
    // The base must be set before the download, which uses it and also records the user for later
    // uploads. Waiting for the request to end lets tests count only the upload's own requests
    // afterwards. Whether a configuration was found does not matter here.
    void UseBucket(const std::string& base) {
        helper->SetS3Url(base);
        helper->DownLoadLogConfig(User(), {});
        ASSERT_TRUE(StepUntil([] { return engine::HttpClient::ActiveRequests() == 0; }));
    }
    bool Uploaded() const { return CountLog(LogType::Info, "log sucess") > 0; }
};

TEST_F(LogUploadTest, PutsTheZippedDailyFilesIntoTheUsersFolder) {
    UseBucket(backend().Url("/logs"));  // no trailing "/"
    Log::Error("yesterday");
    // A second day, so that the archive has to hold more than one file.
    SetNow(testing_support::LocalTime(2024, 3, 6, 9, 0, 0));
    Log::Error("today");
    helper->SaveLog2File(false);
    helper->StartUploadLog();
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    EXPECT_EQ(EntryNames(Stored("Log.zip")),
              (std::set<std::string>{"2024-03-05.txt", "2024-03-06.txt"}));
    EXPECT_FALSE(fs::exists(archive()));
    EXPECT_TRUE(helper->logQueue().empty());  // its own line is information, not kept
}

TEST_F(LogUploadTest, FailedUploadKeepsTheArchiveAndSaysNothing) {
    testing_support::RefusingPort refusing;
    UseBucket(refusing.Url("/logs/"));
    Log::Error("kept");
    helper->SaveLog2File(false);
    helper->StartUploadLog();
    ASSERT_TRUE(StepUntil([] { return engine::HttpClient::ActiveRequests() == 0; }));
    // Gives a late success report two more frames to show up before the test claims there was
    // none.
    StepFrames(2);
    EXPECT_FALSE(Uploaded());
    // The archive is still at its local place, complete, after the failure.
    EXPECT_EQ(EntryNames(archive()), (std::set<std::string>{"2024-03-05.txt"}));
}

TEST_F(LogUploadTest, NothingIsSentWithoutDailyFiles) {
    // Not UseBucket, as no configuration request is wanted where the count of requests must stay
    // 0.
    helper->SetS3Url(backend().Url("/logs/"));
    helper->StartUploadLog();  // no directory
    fs::create_directories(logDir());
    helper->StartUploadLog();  // an empty one
    EXPECT_EQ(engine::HttpClient::ActiveRequests(), 0u);
    EXPECT_FALSE(fs::exists(archive()));
}

TEST_F(LogUploadTest, PauseUploadsUnlessFullModeOrAutomaticUploadIsOff) {
    UseBucket(backend().Url("/logs/"));
    struct Case {
        bool fullMode, autoUpload, uploads;
    };
    // The uploading case comes last because its request is still running when the loop ends. The
    // first two leave their entries queued, so the last pause saves all three.
    for (const auto& [fullMode, autoUpload, uploads] :
         {Case{true, true, false}, Case{false, false, false}, Case{false, true, true}}) {
        helper->SetFullLogMode(fullMode);
        helper->SetAutoUpload(autoUpload);
        Log::Error("paused");
        world().SetApplicationPause(false);  // resuming does nothing
        EXPECT_EQ(engine::HttpClient::ActiveRequests(), 0u);
        world().SetApplicationPause(true);
        // The queue is emptied only by a pause that uploads; the other two leave it as it was.
        EXPECT_EQ(helper->logQueue().empty(), uploads);
        // No frame has been stepped since the pause, so a request it started still counts as
        // active.
        EXPECT_EQ(engine::HttpClient::ActiveRequests(), uploads ? 1u : 0u);
    }
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    // All three entries carry the same date, hence a single file.
    EXPECT_EQ(EntryNames(Stored("Log.zip")), (std::set<std::string>{"2024-03-05.txt"}));
}

TEST_F(LogUploadTest, ConfigurationIsTheBodyOfA200AndEmptyOtherwise) {
    testing_support::RefusingPort refusing;
    backend().WriteFile("bucket/" + User() + "/config.json", R"({"fullLogMode":true})");
    struct Case {
        std::string base, user;
        bool success;
        std::string text;
    };
    const Case cases[] = {
        {backend().Url("/logs/"), User(), true, R"({"fullLogMode":true})"},
        {backend().Url("/logs/"), "nobody", false, ""},
        {refusing.Url("/logs/"), User(), false, ""},
    };
    // In turn: a stored file, a user without one, and a server that cannot be reached. The last
    // two must look the same to the caller: false and an empty text.
    for (const auto& c : cases) {
        helper->SetS3Url(c.base);
        // Empty until the callback runs, which tells "no answer yet" from an answer of false.
        std::optional<std::pair<bool, std::string>> got;
        helper->DownLoadLogConfig(c.user,
                                  [&](bool ok, const std::string& text) { got.emplace(ok, text); });
        // The user is taken over at the call, before any answer, and so also when the download
        // fails.
        EXPECT_EQ(helper->userId(), c.user);
        ASSERT_TRUE(StepUntil([&] { return got.has_value(); })) << c.base;
        EXPECT_EQ(*got, std::make_pair(c.success, c.text)) << c.base << " " << c.user;
    }
}

TEST(LogBucket, AddressJoinsTheBaseTheEncodedUserAndTheName) {
    struct Case {
        const char* base;
        const char* user;
        const char* address;
    };
    // The base may end with "/" or not. A "/" in the user becomes %2F, so "a b/../c" stays one
    // folder name and cannot climb out of the base. A query on the base moves behind the file
    // name, and "-", "_", "." and "~" stay as they are.
    const Case cases[] = {
        {"https://h/b/vesklogs/", "beforeLogin", "https://h/b/vesklogs/beforeLogin/Log.zip"},
        {"https://h/b/vesklogs", "beforeLogin", "https://h/b/vesklogs/beforeLogin/Log.zip"},
        {"https://h/b/", "a b/../c?d#玩", "https://h/b/a%20b%2F..%2Fc%3Fd%23%E7%8E%A9/Log.zip"},
        {"https://h/b/?X-Sig=abc&t=1", "u-1_.~", "https://h/b/u-1_.~/Log.zip?X-Sig=abc&t=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogBucket::Address(c.base, c.user, "Log.zip"), c.address) << c.user;
}

}  // namespace

namespace {

// The process settings read from `json` for one scope.
class ScopedSettings {
public:
    explicit ScopedSettings(const std::string& json) : m_file(json) {
        if (const char* old = std::getenv("VESK_SETTINGS"))
            m_old = old;
        setenv("VESK_SETTINGS", m_file.path().c_str(), 1);
        // Drops the settings already read, so that the next access reads the new file.
        engine::Settings::Reset();
    }
    ~ScopedSettings() {
        // Empty means the variable was not set before, so it is removed instead of being set to an
        // empty text.
        if (m_old.empty())
            unsetenv("VESK_SETTINGS");
        else
            setenv("VESK_SETTINGS", m_old.c_str(), 1);
        // Only after the variable is restored, or the settings could be read from the temporary
        // file again. That file is a member and so outlives this body.
        engine::Settings::Reset();
    }

private:
    testing_support::TempSettings m_file;
    std::string m_old;
};

// Log counting is needed here, but no LogHelper.
class LogBucketSettingsTest : public testing_support::EngineTest {};

TEST_F(LogBucketSettingsTest, CredentialsComeFromTheSettingsAndNeverReachTheLog) {
    {
        ScopedSettings settings(
            R"({"hosts":{"logBucket":"https://b/?sig=1"},"logs":{"authHeader":"Authorization: Bearer s3cr3t","maxDayFileBytes":4096}})");
        LogBucket bucket = LogBucket::Configured();
        EXPECT_EQ(bucket.baseUrl, "https://b/?sig=1");
        EXPECT_EQ(bucket.maxDayFileBytes, 4096u);
        auto request = bucket.Authorized(engine::HttpRequest::Get("https://b/u/config.json"));
        // The setting is split at the colon: the name before it, and the value after it without
        // the leading space.
        EXPECT_EQ(request.headers.Get("Authorization"), "Bearer s3cr3t");
    }
    {
        // Both values are unusable: without a colon there is no header name, and a limit of 0
        // falls back to the default of a plain LogBucket.
        ScopedSettings settings(
            R"({"logs":{"authHeader":"s3cr3t without a name","maxDayFileBytes":0}})");
        LogBucket bucket = LogBucket::Configured();
        EXPECT_TRUE(bucket.headerName.empty());
        EXPECT_EQ(bucket.maxDayFileBytes, LogBucket().maxDayFileBytes);
    }
    EXPECT_EQ(CountLog(LogType::Error, "logs.authHeader is not 'Name: value'"), 1);
    EXPECT_EQ(CountLog(LogType::Error, "logs.maxDayFileBytes must be above 0"), 1);
    // Both settings above contain this text, so neither the good header nor the rejected one may
    // be quoted in an error line.
    EXPECT_EQ(CountLog(LogType::Error, "s3cr3t"), 0);
}

}  // namespace
