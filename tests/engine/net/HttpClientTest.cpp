/*
 * Runs the HTTP client against a local backend and a few deliberately awkward servers, checking
 * what comes back and when. Requests are built by the Get, Post, Put and PutFile factories and
 * refined with the With... calls. Most tests pass them to Fetch, which gives the finished
 * response; the others call HttpClient::Send and step frames themselves, because a handle becomes
 * done only in a frame. Results fall into distinct kinds: HttpError when the server answered with
 * an error status, NetworkError when no complete answer came, and DataError when the client could
 * not use its own input or output.
 */
#include "NetTest.h"

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <future>

using namespace engine;
using testing_support::PatternBytes;
using testing_support::ReadWholeFile;
using testing_support::StepUntil;
using testing_support::WriteWholeFile;

namespace {

// Adds a 5000-byte file, served by the backend, and a directory for local files to the shared
// network fixture.
class HttpClientTest : public testing_support::NetTest {
protected:
    void SetUp() override {
        // The base part has to run first, since the lines below already use the backend.
        NetTest::SetUp();
        file5000 = PatternBytes(5000);
        backend().WriteFile("content/file5000.bin", file5000);
        scratch = Application::persistentDataPath();
    }
    // Kept in memory so that tests can compare a received body, or a slice of it, with what was
    // served.
    std::string file5000;
    std::filesystem::path scratch;
};

// An empty component whose only use is to own a coroutine: StartCoroutine and HasRunningTasks are
// called on it.
class Host : public Cloneable<Host, Behaviour> {};

TEST_F(HttpClientTest, GetAnswersStatusHeadersAndBody) {
    HttpResponse r = Fetch(HttpRequest::Get(backend().Url("/content/file5000.bin")));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, file5000);
    // Counts body bytes only, so it matches the file size and the Content-Length.
    EXPECT_EQ(r.bytesReceived, 5000);
    EXPECT_TRUE(r.error.empty());
    // Header names in any case.
    EXPECT_EQ(r.headers.Get("content-length"), "5000");
    EXPECT_EQ(r.headers.Get("CONTENT-LENGTH"), "5000");
    EXPECT_EQ(r.headers.Get("Content-Type"), "application/octet-stream");
    // A full answer carries no Content-Range; that header belongs to the 206 answers in the next
    // test.
    EXPECT_FALSE(r.headers.Has("Content-Range"));
}

TEST_F(HttpClientTest, RangesGivePartialContentWithTheRightBytes) {
    struct Case {
        const char* name;
        HttpRequest request;
        // The slice of file5000 that the body must equal. Range bounds include both ends, so 0 to
        // 1023 is 1024 bytes and 1024 to 4999 is 3976.
        size_t first, length;
        const char* contentRange;
    };
    std::string url = backend().Url("/content/file5000.bin");
    std::vector<Case> cases = {
        {"first 1024", HttpRequest::Get(url).WithRange(0, 1023), 0, 1024, "bytes 0-1023/5000"},
        {"middle to end", HttpRequest::Get(url).WithRange(1024, 4999), 1024, 3976,
         "bytes 1024-4999/5000"},
        {"open end", HttpRequest::Get(url).WithRange(4990), 4990, 10, "bytes 4990-4999/5000"},
        {"past the end is clipped", HttpRequest::Get(url).WithRange(4000, 9999), 4000, 1000,
         "bytes 4000-4999/5000"},
        {"Range header given by hand", HttpRequest::Get(url).WithHeader("Range", "bytes=100-199"),
         100, 100, "bytes 100-199/5000"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse r = Fetch(std::move(c.request));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.status, 206);
        EXPECT_EQ(r.headers.Get("Content-Range"), c.contentRange);
        // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
        EXPECT_TRUE(r.body == file5000.substr(c.first, c.length));
    }

    // An end past the file is clipped, but a start past it leaves nothing to send: byte 6000 of
    // 5000 gives 416 instead of a short body.
    HttpResponse unsatisfiable = Fetch(HttpRequest::Get(url).WithRange(6000, 7000));
    EXPECT_EQ(unsatisfiable.result, HttpResult::HttpError);
    EXPECT_EQ(unsatisfiable.status, 416);
}

TEST_F(HttpClientTest, ErrorStatusesAreHttpErrorsWithTheirBody) {
    struct Case {
        const char* path;
        long status;
    };
    for (auto c :
         {Case{"/content/missing.bin", 404}, Case{"/status/500", 500}, Case{"/status/503", 503}}) {
        SCOPED_TRACE(c.path);
        // The server did answer, so these are HttpError rather than NetworkError, and the status,
        // an error text naming it and the server's page are all kept for the caller.
        HttpResponse r = Fetch(HttpRequest::Get(backend().Url(c.path)));
        EXPECT_EQ(r.result, HttpResult::HttpError);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.status, c.status);
        EXPECT_THAT(r.error, testing::HasSubstr(std::to_string(c.status)));
        EXPECT_THAT(r.body, testing::HasSubstr(std::to_string(c.status)));  // nginx's error page
        EXPECT_FALSE(r.timedOut);
    }
}

TEST_F(HttpClientTest, NoAnswerIsANetworkErrorAndTimeOutsEndTheWait) {
    // One server turns connections away, the other accepts them and stays quiet. Both live until
    // the end of the test, past the requests that use them.
    testing_support::RefusingPort refusing;
    testing_support::SilentServer silent;
    backend().WriteFile("content/slow.bin", PatternBytes(64 * 1024));
    struct Case {
        const char* name;
        HttpRequest request;
        bool timedOut;
        long status;
    };
    std::vector<Case> cases = {
        {"connection refused", HttpRequest::Get(refusing.Url("/")).WithTimeout(5), false, 0},
        {"accepted, never answered", HttpRequest::Get(silent.Url("/")).WithTimeout(0.3), true, 0},
        // The time-out covers the whole request: headers that came in time do not save it.
        {"body too slow", HttpRequest::Get(backend().Url("/slow/slow.bin")).WithTimeout(0.3), true,
         200},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse r = Fetch(std::move(c.request));
        // The result is the same for each case, so timedOut and status tell them apart: refused
        // has neither, silence has only the time-out, and the slow body has a time-out together
        // with the 200 that had already arrived.
        EXPECT_EQ(r.result, HttpResult::NetworkError);
        EXPECT_EQ(r.timedOut, c.timedOut) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.error.empty());
    }
}

TEST_F(HttpClientTest, MethodsHeadersAndBodiesReachTheServer) {
    // Sends a request and returns the server's description of it, one name=value line per item. It
    // uses EXPECT rather than ASSERT because a failing ASSERT returns without a value, which a
    // lambda returning a string does not allow.
    auto echo = [&](HttpRequest request) {
        HttpResponse r = Fetch(std::move(request));
        EXPECT_TRUE(r.ok()) << r.error;
        return r.body;
    };
    std::string url = backend().Url("/echo");
    std::string post = echo(HttpRequest::Post(url, "{\"a\":1}")
                                .WithHeader("Content-Type", "application/json; charset=utf-8")
                                .WithHeader("Quandrel-Client", "ver(1.0);game(vesk#C100)")
                                .WithHeader("X-Test", "x"));
    EXPECT_THAT(post, testing::HasSubstr("method=POST\n"));
    EXPECT_THAT(post, testing::HasSubstr("content-type=application/json; charset=utf-8\n"));
    // The body {"a":1} is 7 bytes long, and the client works out the length itself.
    EXPECT_THAT(post, testing::HasSubstr("content-length=7\n"));
    EXPECT_THAT(post, testing::HasSubstr("quandrel-client=ver(1.0);game(vesk#C100)\n"));
    EXPECT_THAT(post, testing::HasSubstr("x-test=x\n"));

    // A body without a stated type goes as raw bytes, never as a form.
    std::string put = echo(HttpRequest::Put(url, "abc"));
    EXPECT_THAT(put, testing::HasSubstr("method=PUT\n"));
    EXPECT_THAT(put, testing::HasSubstr("content-type=application/octet-stream\n"));
    EXPECT_THAT(put, testing::HasSubstr("content-length=3\n"));

    // WithRange(5, 9) travels as the header value bytes=5-9, and the echo puts its own "range=" in
    // front.
    std::string get = echo(HttpRequest::Get(url).WithRange(5, 9));
    EXPECT_THAT(get, testing::HasSubstr("method=GET\n"));
    EXPECT_THAT(get, testing::HasSubstr("range=bytes=5-9\n"));
}

TEST_F(HttpClientTest, GatewayVersionCheckAnswersTheConfiguredJsonToAnAwaitingTask) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<HttpResponse> answers;
    // The coroutine reaches its captures through this closure object, not through a copy in its
    // own frame. Naming the lambda, instead of calling a temporary, keeps the closure alive until
    // the tasks have ended.
    auto check = [&]() -> Task<> {
        for (int i = 0; i < 2; ++i) {
            HttpRequest request =
                HttpRequest::Post(backend().Url("/gateway/?cmd=upgradeClient"),
                                  R"({"cmd":"upgradeClient","data":{"systemVersion":"13"}})")
                    .WithHeader("Content-Type", "application/json; charset=utf-8")
                    .WithHeader("Quandrel-Client", "ver(1.0)")
                    .WithTimeout(8);
            // The task pauses here until the response is handed over, so the file below is
            // rewritten strictly between the first answer and the second request.
            answers.push_back(co_await HttpClient::Send(std::move(request)));
            // The answer is a file of the backend, read on every request.
            backend().WriteFile("gateway/upgradeClient.json",
                                R"({"data":{"newVersion":1,"ipaUrl":"http://x/app.apk"}})");
        }
    };
    // Must exist before the coroutine starts, since the first request reads it.
    backend().WriteFile("gateway/upgradeClient.json", R"({"data":{"newVersion":0}})");
    host->StartCoroutine(check());
    // Frames have to be stepped for the task to go on; it resumes after each answer and ends after
    // two.
    ASSERT_TRUE(StepUntil([&] { return !host->HasRunningTasks(); }));
    // Stops the test here if an answer is missing, because the checks below index both.
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& a : answers) {
        EXPECT_TRUE(a.ok()) << a.error;
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.headers.Get("Content-Type"), "application/json");
    }
    EXPECT_EQ(answers[0].body, R"({"data":{"newVersion":0}})");
    EXPECT_EQ(answers[1].body, R"({"data":{"newVersion":1,"ipaUrl":"http://x/app.apk"}})");

    // A command with no answer file behind it gives 404, so the cmd value really selects the
    // answer.
    HttpResponse unknown = Fetch(HttpRequest::Post(backend().Url("/gateway/?cmd=nothing"), "{}"));
    EXPECT_EQ(unknown.status, 404);
}

TEST_F(HttpClientTest, PutStoresTheBodyInTheLogBucket) {
    std::string archive = PatternBytes(100 * 1024, 3);
    archive[10] = '\0';  // binary bytes go through unchanged
    HttpResponse created =
        Fetch(HttpRequest::Put(backend().Url("/logs/beforeLogin/Log.zip"), archive));
    ASSERT_TRUE(created.ok()) << created.error;
    // A first upload creates the file and answers 201; the later upload to the same path replaces
    // it and answers 204.
    EXPECT_EQ(created.status, 201);
    EXPECT_TRUE(backend().ReadFile("bucket/beforeLogin/Log.zip") == archive);

    // From a file, streamed, over the earlier upload.
    std::string bigger = PatternBytes(3 * 1024 * 1024, 4);
    auto source = scratch / "Log.zip";
    WriteWholeFile(source, bigger);
    HttpResponse replaced =
        Fetch(HttpRequest::PutFile(backend().Url("/logs/beforeLogin/Log.zip"), source.string()));
    ASSERT_TRUE(replaced.ok()) << replaced.error;
    EXPECT_EQ(replaced.status, 204);
    // The whole content is compared, so leftovers of the first archive or a truncated stream would
    // show.
    EXPECT_TRUE(backend().ReadFile("bucket/beforeLogin/Log.zip") == bigger);

    HttpResponse readBack = Fetch(HttpRequest::Get(backend().Url("/logs/beforeLogin/Log.zip")));
    EXPECT_TRUE(readBack.body == bigger);
}

TEST_F(HttpClientTest, BodiesStreamIntoFilesAndErrorPagesStayOut) {
    // Over a megabyte and not a round size, so a client that loses the last partial chunk would
    // fail the comparison.
    std::string package = PatternBytes(1024 * 1024 + 5, 5);
    backend().WriteFile("package/vesk.apk", package);
    std::string url = backend().Url("/package/vesk.apk");
    auto target = (scratch / "update.apk").string();

    HttpResponse whole = Fetch(HttpRequest::Get(url).WithDownloadFile(target));
    ASSERT_TRUE(whole.ok()) << whole.error;
    // The bytes went to the file, so body stays empty while bytesReceived still counts them.
    EXPECT_TRUE(whole.body.empty());
    EXPECT_EQ(whole.bytesReceived, static_cast<int64_t>(package.size()));
    EXPECT_TRUE(ReadWholeFile(target) == package);

    // The package update's way: a fresh file for the first range, the rest appended.
    ASSERT_TRUE(Fetch(HttpRequest::Get(url).WithRange(0, 1023).WithDownloadFile(target)).ok());
    // The target held the full package a moment ago. A size of 1024 shows that a download without
    // the append flag starts the file afresh.
    EXPECT_EQ(std::filesystem::file_size(target), 1024u);
    // The true asks for appending. The range starts at 1024, just after the last byte already on
    // disk, so the pieces join without a gap or an overlap.
    ASSERT_TRUE(Fetch(HttpRequest::Get(url).WithRange(1024).WithDownloadFile(target, true)).ok());
    EXPECT_TRUE(ReadWholeFile(target) == package);

    HttpResponse missing =
        Fetch(HttpRequest::Get(backend().Url("/package/none.apk")).WithDownloadFile(target));
    // The error page lands in body instead of the target, so a failed download leaves the good
    // package on disk unchanged.
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.body.empty());
    EXPECT_TRUE(ReadWholeFile(target) == package);

    HttpResponse unwritable =
        Fetch(HttpRequest::Get(url).WithDownloadFile((scratch / "no/such/dir/x").string()));
    // The directory does not exist and is not created for the caller; the error text names the
    // path that could not be written.
    EXPECT_EQ(unwritable.result, HttpResult::DataError);
    EXPECT_THAT(unwritable.error, testing::HasSubstr("no/such/dir/x"));
}

TEST_F(HttpClientTest, FiftyRequestsRunSideBySide) {
    std::string big = PatternBytes(1024 * 1024, 9);
    backend().WriteFile("content/big.bin", big);
    std::vector<HttpRequestHandle> handles;
    // Each request asks for its own 20000 bytes. The last range ends at 999999, inside the
    // 1048576-byte file, so none of them is clipped.
    for (int i = 0; i < 50; ++i) {
        int64_t first = i * 20000;
        handles.push_back(HttpClient::Send(
            HttpRequest::Get(backend().Url("/content/big.bin")).WithRange(first, first + 19999)));
    }
    // No frame has been stepped since the first Send, so the whole batch still counts as active.
    EXPECT_EQ(HttpClient::Instance().activeCount(), 50u);
    ASSERT_TRUE(StepUntil([&] {
        return std::all_of(handles.begin(), handles.end(), [](auto& h) { return h.done(); });
    }));
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const HttpResponse& r = handles[i].response();
        EXPECT_EQ(r.status, 206) << r.error;
        // Each handle must hold its own slice; answers mixed up between parallel requests would
        // fail here.
        EXPECT_TRUE(r.body == big.substr(i * 20000, 20000));
    }
    EXPECT_EQ(HttpClient::Instance().activeCount(), 0u);
}

TEST_F(HttpClientTest, RequestsGoOutWithoutWaitingForAFrame) {
    // Declared before the server so that it is destroyed after it: the server's handler holds a
    // reference to this promise. The value can be set only once, so the handler must be asked a
    // single time.
    std::promise<void> asked;
    testing_support::RawServer server([&](std::string_view) {
        asked.set_value();
        return testing_support::RawServer::Whole("answered");
    });
    HttpRequestHandle handle = HttpClient::Send(HttpRequest::Get(server.Url("/")));
    // No frame is stepped while the request travels; the wait's cap only keeps a fault from
    // hanging the run.
    ASSERT_EQ(asked.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The request has reached the server, and the answer may even be back, but nothing completes
    // until a frame runs.
    EXPECT_FALSE(handle.done()) << "answers reach the owner in a frame";
    ASSERT_TRUE(StepUntil([&] { return handle.done(); }));
    EXPECT_EQ(handle.response().body, "answered");
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentFailOnALaterFrame) {
    struct Case {
        const char* name;
        HttpRequest request;
        HttpResult result;
    };
    // Mistakes found in the request itself give DataError, such as a line break in a header value
    // that would start a second header. An unsupported scheme comes back as NetworkError instead.
    std::vector<Case> cases = {
        {"header smuggling a line",
         HttpRequest::Get(backend().Url("/echo")).WithHeader("X-Test", "a\r\nX-Other: b"),
         HttpResult::DataError},
        {"header name with a colon",
         HttpRequest::Get(backend().Url("/echo")).WithHeader("X:Test", "a"), HttpResult::DataError},
        {"missing body file",
         HttpRequest::PutFile(backend().Url("/logs/u/Log.zip"), (scratch / "none.zip").string()),
         HttpResult::DataError},
        {"writing through file://", HttpRequest::Put("file://" + (scratch / "x").string(), "x"),
         HttpResult::DataError},
        {"range ending before it starts",
         HttpRequest::Get(backend().Url("/content/file5000.bin")).WithRange(10, 5),
         HttpResult::DataError},
        {"scheme not allowed", HttpRequest::Get("ftp://127.0.0.1/x"), HttpResult::NetworkError},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        HttpRequestHandle handle = HttpClient::Send(std::move(c.request));
        // Attached after Send has returned. If Send reported failures at once, a caller could not
        // yet have its callback in place or its own state ready.
        handle.Then([&](const HttpResponse&) { called = true; });
        EXPECT_FALSE(called);  // never inside Send: callers may rely on that
        // The failure arrives through the same frame-driven path as an ordinary answer, so callers
        // need only one way of handling results.
        ASSERT_TRUE(StepUntil([&] { return handle.done(); }));
        EXPECT_TRUE(called);
        EXPECT_EQ(handle.response().result, c.result) << handle.response().error;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "x"));
}

// A player stepping frames without real time waits before each frame until every request
// has ended: the answers are then handed over in the very next frame, never later. A cancelled
// request is not waited for.
TEST_F(HttpClientTest, WaitForTransfersHandsEveryAnswerToTheNextFrame) {
    testing_support::SilentServer silent;
    // This request gets no answer by itself, so waiting for it would hold up the frame.
    HttpRequestHandle cancelled = HttpClient::Send(HttpRequest::Get(silent.Url("/")));
    std::vector<HttpRequestHandle> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(HttpClient::Send(HttpRequest::Get(backend().Url("/slow/file5000.bin"))));
    // Has to come before WaitForTransfers; a request still in flight there would be waited for.
    cancelled.Cancel();
    HttpClient::Instance().WaitForTransfers();
    // A plain step instead of StepUntil: the answers must be there straight away, and stepping
    // until done would hide a late one.
    StepFrames();
    for (const auto& handle : handles) {
        ASSERT_TRUE(handle.done());
        EXPECT_EQ(handle.response().body, file5000);
    }
    // The cancelled request must have left the count too, not just the five that were answered.
    EXPECT_EQ(HttpClient::Instance().activeCount(), 0u);
    HttpClient::Instance().WaitForTransfers();  // nothing in flight: returns at once
}

}  // namespace
