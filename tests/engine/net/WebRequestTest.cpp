// The scripts' WebRequest against the local backend: frames are stepped as the host steps
// them (the player loop, then the state's housekeeping).
#include "NetTest.h"

#include "engine/lua/ApiStubs.h"
#include "engine/lua/Lua.h"
#include "engine/net/lua_net.h"
#include "support/TempSettings.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>

using namespace engine;
using testing::HasSubstr;
using testing_support::PatternBytes;
using testing_support::StepUntil;

namespace {

class WebRequestTest : public testing_support::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        m_state = std::make_unique<lua::State>();
        RegisterNetApi(*m_state);
        m_state->SetGlobal("echo", backend().Url("/echo"));
    }
    // The state goes before the world, as the host disposes it.
    void TearDown() override {
        m_state.reset();
        NetTest::TearDown();
    }

    lua::State& state() { return *m_state; }
    void DisposeState() { m_state.reset(); }

    void Run(const std::string& code) {
        EXPECT_TRUE(m_state->Run(code, "test").ok) << LastError() << "\n" << code;
    }
    template <typename T>
    T Eval(const std::string& expression) {
        auto result = m_state->Run<T>("return " + expression, "test");
        EXPECT_TRUE(result.ok) << expression << ": " << LastError();
        return result.value;
    }
    // The message of the error the code raises, as a script's pcall sees it.
    std::string ErrorOf(const std::string& code) {
        return Eval<std::string>("select(2, pcall(function() " + code + " end))");
    }
    // Steps frames until the Lua condition holds.
    bool StepUntilLua(const std::string& condition) {
        return StepUntil([&] {
            m_state->Tick();
            return Eval<bool>(condition);
        });
    }
    // Steps frames until the client has nothing in flight any more.
    bool StepUntilIdle() {
        return StepUntil([&] {
            if (m_state)
                m_state->Tick();
            return HttpClient::Instance().activeCount() == 0;
        });
    }
    std::string LastError() const {
        for (auto it = log().rbegin(); it != log().rend(); ++it) {
            if (it->type == LogType::Error)
                return it->message;
        }
        return "no error logged";
    }

private:
    std::unique_ptr<lua::State> m_state;
};

TEST_F(WebRequestTest, GetSendsItsHeadersAndReadsTheAnswer) {
    Run(R"lua(
        calls = 0
        req = WebRequest.Get(echo)
        req:SetRequestHeader("X-Test", "from lua")
        req:Send(function(r) calls = calls + 1; same = rawequal(r, req) end)
        sentDone = req.isDone
    )lua");
    EXPECT_FALSE(Eval<bool>("sentDone")) << "nothing completes inside Send";
    ASSERT_TRUE(StepUntilLua("calls > 0"));
    EXPECT_TRUE(Eval<bool>("same"));
    EXPECT_TRUE(Eval<bool>("req.isDone"));
    EXPECT_EQ(Eval<int>("req.responseCode"), 200);
    EXPECT_EQ(Eval<std::string>("req.error"), "");
    EXPECT_FALSE(Eval<bool>("req.timedOut"));
    std::string text = Eval<std::string>("req.text");
    EXPECT_THAT(text, HasSubstr("method=GET\n"));
    EXPECT_THAT(text, HasSubstr("x-test=from lua\n"));
    EXPECT_EQ(Eval<std::string>("req.bytes"), text);
    // Header names in any case; the whole set as a table; nil for one that is absent.
    EXPECT_EQ(Eval<std::string>("req:GetResponseHeader('CONTENT-TYPE')"), "text/plain");
    EXPECT_EQ(Eval<std::string>("req:GetResponseHeaders()['Content-Type']"), "text/plain");
    EXPECT_TRUE(Eval<bool>("req:GetResponseHeader('X-Absent') == nil"));
    EXPECT_EQ(Eval<std::string>("req.method .. ' ' .. req.url"), "GET " + backend().Url("/echo"));

    StepFrames(5);
    EXPECT_EQ(Eval<int>("calls"), 1);
}

TEST_F(WebRequestTest, RawBodiesReachTheServerUnchanged) {
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    binary += PatternBytes(5000);
    state().SetGlobal("binary", binary);
    state().SetGlobal("bucket", backend().Url("/logs/webreq/raw.bin"));

    // POST: the echo shows method, type and length; no type given means raw bytes.
    struct Case {
        const char* send;
        const char* method;
        const char* contentType;
    };
    const Case cases[] = {
        {"WebRequest.Post(echo, binary, 'application/x-game')", "POST", "application/x-game"},
        {"WebRequest.Post(echo, binary)", "POST", "application/octet-stream"},
        {"WebRequest.Put(echo, binary, 'text/plain; charset=utf-8')", "PUT",
         "text/plain; charset=utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.send);
        Run(std::string("req = ") + c.send + " req:Send()");
        ASSERT_TRUE(StepUntilLua("req.isDone"));
        std::string text = Eval<std::string>("req.text");
        EXPECT_THAT(text, HasSubstr(std::string("method=") + c.method + "\n"));
        EXPECT_THAT(text, HasSubstr(std::string("content-type=") + c.contentType + "\n"));
        EXPECT_THAT(text, HasSubstr("content-length=" + std::to_string(binary.size()) + "\n"));
    }

    // PUT into the bucket, then read it back: every byte as it was, both ways.
    Run("put = WebRequest.Put(bucket, binary) put:Send()");
    ASSERT_TRUE(StepUntilLua("put.isDone"));
    EXPECT_EQ(Eval<int>("put.responseCode"), 201) << Eval<std::string>("put.error");
    EXPECT_TRUE(backend().ReadFile("bucket/webreq/raw.bin") == binary);
    Run("get = WebRequest.Get(bucket) get:Send()");
    ASSERT_TRUE(StepUntilLua("get.isDone"));
    EXPECT_TRUE(Eval<bool>("get.bytes == binary"));
}

TEST_F(WebRequestTest, FailuresGiveTheirStatusAndError) {
    testing_support::SilentServer silent;
    testing_support::RefusingPort refusing;
    backend().WriteFile("content/five.bin", PatternBytes(5000));
    struct Case {
        const char* name;
        std::string make;  // Lua that sets up `req`
        long status;
        bool timedOut;
        const char* error;  // a part of it
    };
    const Case cases[] = {
        {"HTTP error status", "req = WebRequest.Get('" + backend().Url("/status/500") + "')", 500,
         false, "500"},
        {"time-out", "req = WebRequest.Get('" + silent.Url("/") + "') req.timeout = 0.3", 0, true,
         ""},
        {"refused", "req = WebRequest.Get('" + refusing.Url("/") + "')", 0, false, ""},
        {"over the request's limit",
         "req = WebRequest.Get('" + backend().Url("/content/five.bin") +
             "') req.maxBodyBytes = 100",
         200, false, "the answer is larger than 100 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.make + " req:Send(function() called = (called or 0) + 1 end) called = 0");
        ASSERT_TRUE(StepUntilLua("req.isDone"));
        EXPECT_EQ(Eval<int>("called"), 1);
        EXPECT_EQ(Eval<long>("req.responseCode"), c.status);
        EXPECT_EQ(Eval<bool>("req.timedOut"), c.timedOut);
        std::string error = Eval<std::string>("req.error");
        EXPECT_FALSE(error.empty());
        EXPECT_THAT(error, HasSubstr(c.error));
    }
    // The server's own page of a failed request is still there to read.
    Run("req = WebRequest.Get('" + backend().Url("/status/500") + "') req:Send()");
    ASSERT_TRUE(StepUntilLua("req.isDone"));
    EXPECT_THAT(Eval<std::string>("req.text"), HasSubstr("500"));
}

TEST_F(WebRequestTest, TheSettingsLimitIsTheMostARequestMayKeep) {
    testing_support::TempSettings file(R"({"http": {"maxBodyBytes": 1000}})");
    testing_support::ProcessSettingsOverride settings(file.path());
    NewWorld();  // a client that reads these settings
    backend().WriteFile("content/five.bin", PatternBytes(5000));
    state().SetGlobal("five", backend().Url("/content/five.bin"));

    Run("req = WebRequest.Get(five) limit = req.maxBodyBytes req:Send()");
    EXPECT_EQ(Eval<int>("limit"), 1000);
    ASSERT_TRUE(StepUntilLua("req.isDone"));
    EXPECT_EQ(Eval<std::string>("req.error"), "the answer is larger than 1000 bytes");
    EXPECT_EQ(Eval<std::string>("req.bytes"), "");

    EXPECT_THAT(ErrorOf("WebRequest.Get(five).maxBodyBytes = 1001"),
                HasSubstr("maxBodyBytes: from 1 to 1000"));
    Run("small = WebRequest.Get(five) small.maxBodyBytes = 999");
    EXPECT_EQ(Eval<int>("small.maxBodyBytes"), 999);
}

TEST_F(WebRequestTest, MisuseRaisesAClearError) {
    struct Case {
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"WebRequest.Get('file:///etc/passwd')", "must begin with http:// or https://"},
        {"WebRequest.Post('ftp://example.test/', 'x')", "must begin with http:// or https://"},
        {"local r = WebRequest.Get(echo) r:Send() r:Send()", "the request was sent already"},
        {"local r = WebRequest.Get(echo) r:Abort() r:Send()", "aborted before it was sent"},
        {"local r = WebRequest.Get(echo) r:Send() coroutine.wrap(WebRequest.Await)(r)",
         "the request was sent already"},
        {"local r = WebRequest.Get(echo) r:Send() r:SetRequestHeader('A', 'b')",
         "set request headers before Send"},
        {"local r = WebRequest.Get(echo) r:Send() r.timeout = 3", "set timeout before Send"},
        {"WebRequest.Get(echo).timeout = -1", "seconds of 0 or more"},
        {"WebRequest.Get(echo).maxBodyBytes = 0", "maxBodyBytes: from 1 to"},
        {"WebRequest.Get(echo).isDone = true", "isDone"},
        {"WebRequest.Await(WebRequest.Get(echo))", "call it inside a coroutine"},
        {"coroutine.wrap(function() WebRequest.Await('x') end)()",
         "bad argument #1 to 'WebRequest.Await' (WebRequest expected, got string)"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.error)) << c.code;
    }
    // A header the server could not read fails the request, not the script.
    Run("bad = WebRequest.Get(echo) bad:SetRequestHeader('X-Bad', 'a\\r\\nInjected: 1') "
        "bad:Send()");
    ASSERT_TRUE(StepUntilLua("bad.isDone"));
    EXPECT_THAT(Eval<std::string>("bad.error"), HasSubstr("malformed"));
}

TEST_F(WebRequestTest, ARaisingCallbackIsLoggedOnceWithItsTraceback) {
    Run(R"lua(
        calls = 0
        req = WebRequest.Get(echo)
        req:Send(function() calls = calls + 1; error("callback broke") end)
    )lua");
    ASSERT_TRUE(StepUntilLua("calls > 0"));
    StepFrames(5);
    EXPECT_EQ(Eval<int>("calls"), 1);
    ASSERT_EQ(CountLog(LogType::Error, "callback broke"), 1);
    for (const auto& e : log()) {
        if (e.message.find("callback broke") != std::string::npos) {
            EXPECT_THAT(e.message, HasSubstr("WebRequest callback"));
            EXPECT_THAT(e.stackTrace, HasSubstr("stack traceback"));
        }
    }
}

TEST_F(WebRequestTest, AbortEndsTheRequestAndCallsBackOnceAtTheNextFrame) {
    testing_support::SilentServer silent;
    state().SetGlobal("silent", silent.Url("/"));
    Run(R"lua(
        calls = 0
        req = WebRequest.Get(silent)
        req:Send(function(r) calls = calls + 1; seen = r.error end)
        req:Abort()
        req:Abort()
        abortedNow = req.isDone and calls == 0
    )lua");
    EXPECT_TRUE(Eval<bool>("abortedNow"));
    EXPECT_EQ(HttpClient::Instance().activeCount(), 0u) << "the transfer is stopped at once";
    StepFrames(3);
    EXPECT_EQ(Eval<int>("calls"), 1);
    EXPECT_EQ(Eval<std::string>("seen"), "aborted");
    EXPECT_EQ(Eval<int>("req.responseCode"), 0);
}

TEST_F(WebRequestTest, ARequestTheScriptsLetGoOfIsCancelledWithoutACallback) {
    testing_support::SilentServer silent;
    state().SetGlobal("silent", silent.Url("/"));
    // Collected and released: the transfer stops at the housekeeping, and says why.
    Run("called = false WebRequest.Get(silent):Send(function() called = true end)");
    EXPECT_EQ(HttpClient::Instance().activeCount(), 1u);
    state().CollectGarbage();
    EXPECT_EQ(HttpClient::Instance().activeCount(), 0u);
    EXPECT_EQ(CountLog(LogType::Warning, "let go of it"), 1);

    // Collected but not yet released when its answer comes: the answer is not handed back.
    Run(R"lua(
        WebRequest.Get(echo):Send(function() called = true end)
        collectgarbage()
    )lua");
    ASSERT_EQ(state().pendingReleases(), 1u);
    ASSERT_TRUE(StepUntil([] { return HttpClient::Instance().activeCount() == 0; }));
    StepFrames(3);
    EXPECT_FALSE(Eval<bool>("called"));
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(WebRequestTest, DisposingTheStateCancelsEveryRequestInFlight) {
    testing_support::SilentServer silent;
    state().SetGlobal("silent", silent.Url("/"));
    Run(R"lua(
        held = WebRequest.Get(silent)
        held:Send(function() error("called into a gone state") end)
        WebRequest.Post(echo, "x"):Send(function() error("called into a gone state") end)
        coroutine.wrap(function() WebRequest.Await(WebRequest.Get(echo)) error("resumed") end)()
    )lua");
    EXPECT_EQ(HttpClient::Instance().activeCount(), 3u);
    DisposeState();
    EXPECT_EQ(HttpClient::Instance().activeCount(), 0u);
    StepFrames(10);
    EXPECT_EQ(CountLog(LogType::Error), 0);
    EXPECT_EQ(CountLog(LogType::Warning), 0) << "a restart cancels without a word";
}

TEST_F(WebRequestTest, AwaitResumesTheCoroutineWithTheAnswer) {
    Run(R"lua(
        steps = {}
        coroutine.wrap(function()
            local a = WebRequest.Await(WebRequest.Get(echo))
            steps[#steps + 1] = a.responseCode
            local post = WebRequest.Post(echo, "abc", "text/plain")
            post:SetRequestHeader("X-Test", "awaited")
            local b = WebRequest.Await(post)
            steps[#steps + 1] = b.text:match("x%-test=(%a+)")
            local aborted = WebRequest.Get(echo)
            aborted:Abort()
            steps[#steps + 1] = WebRequest.Await(aborted).error
            finished = true
        end)()
        waiting = not finished
    )lua");
    EXPECT_TRUE(Eval<bool>("waiting")) << "Await suspends the coroutine";
    ASSERT_TRUE(StepUntilLua("finished == true"));
    EXPECT_EQ(Eval<std::string>("table.concat(steps, ' ')"), "200 awaited aborted");

    // An error after the answer belongs to the coroutine: logged once, with its place.
    Run(R"lua(
        coroutine.wrap(function()
            WebRequest.Await(WebRequest.Get(echo))
            error("after the answer")
        end)()
    )lua");
    ASSERT_TRUE(StepUntilIdle());
    StepFrames(2);
    ASSERT_EQ(CountLog(LogType::Error, "after the answer"), 1);
    EXPECT_THAT(LastError(), HasSubstr("test:"));
}

TEST_F(WebRequestTest, TheStubsDescribeTheClass) {
    std::string stub = lua::ApiStub(state(), "WebRequest");
    EXPECT_THAT(stub, HasSubstr("---Inside a coroutine, WebRequest.Await(req) sends"));
    EXPECT_THAT(stub, HasSubstr("---@field Await fun(arg1: WebRequest): WebRequest (constant)\n"));
    EXPECT_THAT(stub, HasSubstr("---@field isDone boolean (read-only)\n"));
    EXPECT_THAT(stub, HasSubstr("---@field timeout number\n"));
    EXPECT_THAT(stub, HasSubstr("---@param contentType? string\n---@return WebRequest\n"
                                "function WebRequest.Post(url, body, contentType) end"));
    EXPECT_THAT(stub, HasSubstr("---@param callback? fun(arg1: WebRequest)\n"));
    EXPECT_THAT(stub, HasSubstr("---@return string?\nfunction WebRequest:GetResponseHeader(name)"));
}

}  // namespace
