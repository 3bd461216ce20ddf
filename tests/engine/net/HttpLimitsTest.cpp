#include "NetTest.h"

#include "engine/core/Application.h"
#include "support/TempSettings.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace engine;
using testing_support::PatternBytes;
using testing_support::RawServer;
using testing_support::ReadWholeFile;

namespace {

class HttpLimitsTest : public testing_support::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        file5000 = PatternBytes(5000);
        backend().WriteFile("content/file5000.bin", file5000);
        target = (std::filesystem::path(Application::persistentDataPath()) / "body.bin").string();
    }
    std::string file5000;
    std::string target;
};

TEST_F(HttpLimitsTest, ABodyPastItsLimitEndsTheRequestWithoutBeingKept) {
    RawServer endless([](std::string_view) { return RawServer::Endless(); });
    std::string url = backend().Url("/content/file5000.bin");
    struct Case {
        const char* name;
        HttpRequest request;
        uint64_t limit;
        bool ok;
    };
    std::vector<Case> cases = {
        {"an endless body", HttpRequest::Get(endless.Url("/")).WithMaxBodyBytes(100000), 100000,
         false},
        {"a length announced past the limit", HttpRequest::Get(url).WithMaxBodyBytes(4999), 4999,
         false},
        {"exactly the limit", HttpRequest::Get(url).WithMaxBodyBytes(5000), 5000, true},
        {"to a file, past the limit",
         HttpRequest::Get(endless.Url("/")).WithDownloadFile(target).WithMaxBodyBytes(100000),
         100000, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse r = Fetch(std::move(c.request));
        EXPECT_LE(r.body.size(), c.limit);
        EXPECT_LE(r.bytesReceived, static_cast<int64_t>(c.limit));
        if (c.ok) {
            EXPECT_TRUE(r.ok()) << r.error;
            continue;
        }
        EXPECT_EQ(r.result, HttpResult::DataError);
        EXPECT_EQ(r.error, "the answer is larger than " + std::to_string(c.limit) + " bytes");
    }
    EXPECT_LE(std::filesystem::file_size(target), 100000u);
}

TEST_F(HttpLimitsTest, NoBytesForTheStallTimeFailsTheRequestAsTimedOut) {
    const std::string body = PatternBytes(1000);
    const std::string half = body.substr(0, 500);
    struct Case {
        const char* name;
        RawServer::Answer answer;
        bool toFile;
        HttpResult result;
        bool timedOut;
        int64_t received;
    };
    const std::vector<Case> cases = {
        {"headers, then nothing",
         {RawServer::Head(1000), RawServer::Then::Hold, {}},
         false,
         HttpResult::NetworkError,
         true,
         0},
        {"less than announced, then nothing",
         {RawServer::Head(1000) + half, RawServer::Then::Hold, {}},
         false,
         HttpResult::NetworkError,
         true,
         500},
        {"the same into a file",
         {RawServer::Head(1000) + half, RawServer::Then::Hold, {}},
         true,
         HttpResult::NetworkError,
         true,
         500},
        {"less than announced, then closed",
         {RawServer::Head(1000) + half, RawServer::Then::Close, {}},
         true,
         HttpResult::NetworkError,
         false,
         500},
        // A byte every 20 ms, a second in all: slow, never silent for the stall time.
        {"a byte now and then keeps it going",
         {RawServer::Head(50), RawServer::Then::Trickle, body.substr(0, 50)},
         false,
         HttpResult::Success,
         false,
         50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server([&](std::string_view) { return c.answer; });
        HttpRequest request = HttpRequest::Get(server.Url("/file")).WithStallTimeout(0.3);
        if (c.toFile)
            request.WithDownloadFile(target);
        HttpResponse r = Fetch(std::move(request));
        EXPECT_EQ(r.result, c.result) << r.error;
        EXPECT_EQ(r.timedOut, c.timedOut) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.bytesReceived, c.received);
        if (c.timedOut) {
            EXPECT_THAT(r.error, testing::HasSubstr("stalled"));
        }
    }
}

TEST_F(HttpLimitsTest, TheSettingsGiveEveryRequestItsLimits) {
    testing_support::TempSettings file(R"({"http": {"maxBodyBytes": 1000, "stallSeconds": 0.3}})");
    testing_support::ProcessSettingsOverride settings(file.path());
    RawServer stalling([](std::string_view) {
        return RawServer::Answer{RawServer::Head(10), RawServer::Then::Hold, {}};
    });
    std::string url = backend().Url("/content/file5000.bin");

    HttpResponse inMemory = Fetch(HttpRequest::Get(url));
    EXPECT_EQ(inMemory.error, "the answer is larger than 1000 bytes");
    HttpResponse raised = Fetch(HttpRequest::Get(url).WithMaxBodyBytes(5000));
    EXPECT_TRUE(raised.ok()) << raised.error;
    HttpResponse toFile = Fetch(HttpRequest::Get(url).WithDownloadFile(target));
    EXPECT_TRUE(toFile.ok()) << "the memory limit is not the file's: " << toFile.error;
    EXPECT_TRUE(ReadWholeFile(target) == file5000);

    HttpResponse stalled = Fetch(HttpRequest::Get(stalling.Url("/")));
    EXPECT_TRUE(stalled.timedOut) << stalled.error;
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

}  // namespace
