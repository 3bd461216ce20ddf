#include "NetTest.h"

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <filesystem>

using namespace engine;
using testing_support::LocalBackend;
using testing_support::PatternBytes;
using testing_support::RawServer;
using testing_support::ReadWholeFile;
using testing_support::StepUntil;

namespace {

// Sets a flag when destroyed: shows that an abandoned task's frame was released.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

// Holds its request as a member, callback style, the way a window downloading a package does.
class Downloader : public Cloneable<Downloader, Behaviour> {
public:
    Downloader() = default;
    Downloader(const Downloader& other) : Cloneable(other) {}  // a copy starts idle

    void Begin(HttpRequest request, bool* called) {
        m_request = HttpClient::Send(std::move(request));
        m_request.Then([this, called](const HttpResponse&) {
            *called = true;
            SetName("answered");  // would touch freed memory if it ran after destruction
        });
    }
    const HttpRequestHandle& request() const { return m_request; }

private:
    HttpRequestHandle m_request;
};

class Host : public Cloneable<Host, Behaviour> {};

class HttpLifetimeTest : public testing_support::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Sent at 8 KiB/s by the backend: many seconds, so it is always cut off mid-way.
        backend().WriteFile("content/trickle.bin", PatternBytes(256 * 1024));
        slowUrl = backend().Url("/slow/trickle.bin");
    }
    std::string slowUrl;
};

TEST_F(HttpLifetimeTest, DestroyedOwnerIsNeverCalledBack) {
    auto downloadTo =
        (std::filesystem::path(Application::persistentDataPath()) / "part.bin").string();
    testing_support::SilentServer silent;
    struct Case {
        const char* name;
        HttpRequest request;
        bool midBody;  // cut off once part of the body has come
    };
    std::vector<Case> cases = {
        {"into memory", HttpRequest::Get(slowUrl), true},
        {"into a file", HttpRequest::Get(slowUrl).WithDownloadFile(downloadTo), true},
        {"upload waiting for its answer", HttpRequest::Put(silent.Url("/"), PatternBytes(4096)),
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        auto* object = GameObject::Create("downloader");
        auto* downloader = object->AddComponent<Downloader>();
        downloader->Begin(std::move(c.request), &called);
        if (c.midBody)
            ASSERT_TRUE(StepUntil([&] { return downloader->request().bytesReceived() > 0; }));
        else
            StepFrames(5);
        ASSERT_EQ(HttpClient::Instance().activeCount(), 1u);
        Object::Destroy(object);
        StepFrames(1);
        EXPECT_EQ(HttpClient::Instance().activeCount(), 0u);
        StepFrames(20);
        EXPECT_FALSE(called);
    }
}

TEST_F(HttpLifetimeTest, AbandonedTaskReleasesItsRequest) {
    auto* object = GameObject::Create("host");
    auto* host = object->AddComponent<Host>();
    bool frameDestroyed = false, resumed = false;
    auto body = [&]() -> Task<> {
        Sentinel sentinel{&frameDestroyed};
        HttpResponse r = co_await HttpClient::Send(HttpRequest::Get(slowUrl));
        resumed = true;
    };
    host->StartCoroutine(body());
    StepFrames(5);
    ASSERT_EQ(HttpClient::Instance().activeCount(), 1u);
    Object::Destroy(object);
    StepFrames(1);
    EXPECT_TRUE(frameDestroyed);
    EXPECT_EQ(HttpClient::Instance().activeCount(), 0u);
    StepFrames(20);
    EXPECT_FALSE(resumed);
}

TEST_F(HttpLifetimeTest, CancelStopsAtOnceAndMovingKeepsTheClaim) {
    bool called = false;
    HttpRequestHandle first = HttpClient::Send(HttpRequest::Get(slowUrl));
    first.Then([&](const HttpResponse&) { called = true; });
    HttpRequestHandle moved = std::move(first);
    EXPECT_FALSE(first.valid());
    first = HttpRequestHandle();  // dropping a moved-from handle cancels nothing
    StepFrames(3);
    EXPECT_EQ(HttpClient::Instance().activeCount(), 1u);
    moved.Cancel();
    EXPECT_EQ(HttpClient::Instance().activeCount(), 0u);
    StepFrames(10);
    EXPECT_FALSE(called);
    EXPECT_FALSE(moved.done());

    // Detached, a request runs to its end with no one holding it.
    bool detachedDone = false;
    {
        HttpRequestHandle upload =
            HttpClient::Send(HttpRequest::Put(backend().Url("/logs/quit/Log.zip"), "z"));
        upload.Then([&](const HttpResponse& r) { detachedDone = r.ok(); });
        upload.Detach();
    }
    ASSERT_TRUE(StepUntil([&] { return detachedDone; }));
    EXPECT_EQ(backend().ReadFile("bucket/quit/Log.zip"), "z");
}

TEST_F(HttpLifetimeTest, ACancelledDownloadLeavesItsFileToTheNextRequest) {
    auto target =
        (std::filesystem::path(Application::persistentDataPath()) / "package.bin").string();
    RawServer endless([](std::string_view) { return RawServer::Endless(); });
    // The limit only bounds the file should the cancel fail to stop the download; it is far
    // more than arrives before the cancel.
    HttpRequestHandle first = HttpClient::Send(
        HttpRequest::Get(endless.Url("/")).WithDownloadFile(target).WithMaxBodyBytes(256 << 20));
    ASSERT_TRUE(StepUntil([&] { return first.bytesReceived() > 0; }));
    // At once, while bytes still pour in for the cancelled download: not one of them may land
    // in the file once the next request has it.
    first.Cancel();
    std::string other = PatternBytes(5000, 11);
    backend().WriteFile("content/other.bin", other);
    HttpResponse r =
        Fetch(HttpRequest::Get(backend().Url("/content/other.bin")).WithDownloadFile(target));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(std::filesystem::file_size(target), other.size());
    EXPECT_TRUE(ReadWholeFile(target) == other);
}

// No fixture world here: this test ends its own world with requests still in flight.
TEST(HttpClientWorldTest, WorldEndTakesTheClientAndItsRequestsDown) {
    Log::SetConsoleEnabled(false);
    LocalBackend& backend = LocalBackend::Shared();
    backend.WriteFile("content/trickle.bin", PatternBytes(256 * 1024));
    testing_support::SilentServer silent;
    bool called = false;
    HttpRequestHandle outliving;
    {
        World world;
        outliving = HttpClient::Send(HttpRequest::Get(backend.Url("/slow/trickle.bin")));
        outliving.Then([&](const HttpResponse&) { called = true; });
        HttpRequestHandle other = HttpClient::Send(HttpRequest::Get(silent.Url("/")));
        other.Detach();
        for (int i = 0; i < 5; ++i)
            PlayerLoop::Step(0.02);
    }
    outliving = HttpRequestHandle();  // cancelling after the world is gone is harmless
    EXPECT_FALSE(called);

    // The next world gets a client of its own.
    World next;
    HttpRequestHandle fresh =
        HttpClient::Send(HttpRequest::Get(backend.Url("/content/trickle.bin")));
    EXPECT_EQ(HttpClient::Instance().activeCount(), 1u);
    ASSERT_TRUE(StepUntil([&] { return fresh.done(); }));
    EXPECT_TRUE(fresh.response().ok());
    Log::SetConsoleEnabled(true);
}

}  // namespace
