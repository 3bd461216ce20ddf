// The network's Lua face.
#include "engine/net/lua_net.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/lua/Lua.h"
#include "engine/net/HttpClient.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

namespace {

// One request of the scripts: built, sent once, answered once. Lua owns it (a shared object
// whose only owner is its proxy), so a request the scripts let go of is cancelled when its
// proxy is collected, and a restart, which disposes the state, cancels every one in flight.
// The callback is a Lua function held as a callback handle, dropped with its state.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using Callback = lua::Function<void(std::shared_ptr<WebRequest>)>;

    explicit WebRequest(HttpRequest request) : m_request(std::move(request)) {}
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::shared_ptr<WebRequest> Get(const std::string& url);
    static std::shared_ptr<WebRequest> Post(const std::string& url,
                                            const std::optional<std::string>& body,
                                            const std::optional<std::string>& contentType);
    static std::shared_ptr<WebRequest> Put(const std::string& url,
                                           const std::optional<std::string>& body,
                                           const std::optional<std::string>& contentType);

    const std::string& url() const { return m_request.url; }
    std::string method() const;
    double timeout() const { return m_request.timeoutSeconds; }
    void SetTimeout(double seconds);
    uint64_t maxBodyBytes() const;
    void SetMaxBodyBytes(int64_t bytes);
    void SetRequestHeader(const std::string& name, const std::string& value);

    void Send(std::optional<Callback> callback);
    void Abort();

    bool isDone() const { return m_stage == Stage::Done; }
    long responseCode() const { return Answer().status; }
    const std::string& error() const { return Answer().error; }
    bool timedOut() const { return Answer().timedOut; }
    std::string text() const;
    const std::string& bytes() const { return Answer().body; }
    std::optional<std::string> GetResponseHeader(const std::string& name) const;
    std::map<std::string, std::string> GetResponseHeaders() const;

private:
    enum class Stage { Unsent, Sent, Done };

    static std::shared_ptr<WebRequest> WithBody(HttpRequest request,
                                                const std::optional<std::string>& contentType);
    void RequireUnsent(std::string_view what) const;
    const HttpResponse& Answer() const { return m_handle.done() ? m_handle.response() : m_ended; }
    void Finished();
    void CallBack();

    HttpRequest m_request;
    Stage m_stage = Stage::Unsent;
    HttpRequestHandle m_handle;
    HttpResponse m_ended;  // the answer of an aborted request, and the empty one before
    Callback m_callback;
};

// Only the scripts' servers: a local file is no web request, and the files' own classes read
// those.
void CheckAddress(std::string_view url) {
    auto starts = [&](std::string_view scheme) {
        return url.size() > scheme.size() &&
               HttpHeaders::NamesEqual(url.substr(0, scheme.size()), scheme);
    };
    if (!starts("http://") && !starts("https://"))
        throw lua::Error("WebRequest: the address must begin with http:// or https://");
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    CheckAddress(url);
    return std::make_shared<WebRequest>(HttpRequest::Get(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url,
                                             const std::optional<std::string>& body,
                                             const std::optional<std::string>& contentType) {
    CheckAddress(url);
    return WithBody(HttpRequest::Post(url, body.value_or("")), contentType);
}

std::shared_ptr<WebRequest> WebRequest::Put(const std::string& url,
                                            const std::optional<std::string>& body,
                                            const std::optional<std::string>& contentType) {
    CheckAddress(url);
    return WithBody(HttpRequest::Put(url, body.value_or("")), contentType);
}

// Without a content type the body goes as raw bytes (application/octet-stream).
std::shared_ptr<WebRequest> WebRequest::WithBody(HttpRequest request,
                                                 const std::optional<std::string>& contentType) {
    if (contentType && !contentType->empty())
        request.WithHeader("Content-Type", *contentType);
    return std::make_shared<WebRequest>(std::move(request));
}

// A request the scripts let go of while its callback waits is cancelled; said, because the
// script most likely meant to hear the answer. At a restart the state is gone first and the
// cancellation is what everyone expects.
WebRequest::~WebRequest() {
    if (m_stage == Stage::Sent && m_callback && m_callback.ref().state()) {
        Log::Warning(
            "WebRequest: a {} request was cancelled because the scripts let go of it before its "
            "answer came; keep a reference to a request until its callback has run",
            method());
    }
}

std::string WebRequest::method() const {
    switch (m_request.method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
    }
    return "?";
}

void WebRequest::RequireUnsent(std::string_view what) const {
    if (m_stage != Stage::Unsent)
        throw lua::Error(fmt::format("WebRequest: set {} before Send", what));
}

void WebRequest::SetTimeout(double seconds) {
    RequireUnsent("timeout");
    if (!std::isfinite(seconds) || seconds < 0)
        throw lua::Error("WebRequest.timeout: seconds of 0 or more (0: no time-out of its own)");
    m_request.timeoutSeconds = seconds;
}

uint64_t WebRequest::maxBodyBytes() const {
    return m_request.maxBodyBytes ? *m_request.maxBodyBytes : HttpClient::Instance().maxBodyBytes();
}

// A request may keep less of an answer in memory than the settings allow, never more.
void WebRequest::SetMaxBodyBytes(int64_t bytes) {
    RequireUnsent("maxBodyBytes");
    uint64_t limit = HttpClient::Instance().maxBodyBytes();
    if (bytes < 1 || static_cast<uint64_t>(bytes) > limit) {
        throw lua::Error(fmt::format(
            "WebRequest.maxBodyBytes: from 1 to {} (the setting http.maxBodyBytes)", limit));
    }
    m_request.maxBodyBytes = static_cast<uint64_t>(bytes);
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    RequireUnsent("request headers");
    m_request.headers.Set(name, value);
}

void WebRequest::Send(std::optional<Callback> callback) {
    if (m_stage != Stage::Unsent) {
        throw lua::Error(m_stage == Stage::Sent
                             ? "WebRequest:Send: the request was sent already"
                             : "WebRequest:Send: the request was aborted before it was sent");
    }
    if (!m_request.maxBodyBytes)
        m_request.maxBodyBytes = HttpClient::Instance().maxBodyBytes();
    m_handle = HttpClient::Send(m_request);
    if (callback && *callback)
        m_callback = Callback::Wrap(callback->ref(), "WebRequest callback");
    m_stage = Stage::Sent;
    m_handle.Then([weak = weak_from_this()](const HttpResponse&) {
        if (auto self = weak.lock())
            self->Finished();
    });
}

// The answer is the handle's, kept there: a body of many megabytes is never copied.
void WebRequest::Finished() {
    m_stage = Stage::Done;
    CallBack();
}

// An aborted request that was sent still hears of its end, at the next frame like any answer,
// so a coroutine awaiting it goes on.
void WebRequest::Abort() {
    if (m_stage == Stage::Done)
        return;
    bool sent = m_stage == Stage::Sent;
    m_handle.Cancel();
    m_ended.error = "aborted";
    m_stage = Stage::Done;
    if (sent) {
        MainThread::Post([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->CallBack();
        });
    }
}

// Once, whatever the callback does: the handle is dropped before the call, so one that raises
// is logged (with its traceback) and never called again. A request the collector already took
// from the scripts is not handed back to them, though Tick has not let go of it yet.
void WebRequest::CallBack() {
    Callback callback = std::exchange(m_callback, Callback());
    if (!callback)
        return;
    lua_State* L = callback.ref().state();
    if (!lua::HasProxy(L, this))
        return;
    callback(shared_from_this());
}

// The body as text: a UTF-8 byte-order mark is no part of it.
std::string WebRequest::text() const {
    std::string_view body = Answer().body;
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    return std::string(body);
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
    if (const std::string* value = Answer().headers.Find(name))
        return *value;
    return std::nullopt;
}

std::map<std::string, std::string> WebRequest::GetResponseHeaders() const {
    std::map<std::string, std::string> headers;
    for (const auto& [name, value] : Answer().headers)
        headers.emplace(name, value);
    return headers;
}

// Await is Lua of its own: the coroutine yields in Lua, so no yield ever crosses a host call,
// and the request's callback resumes it on the main thread. A script error after the resume
// belongs to the coroutine: it is raised again with the coroutine's traceback, so the log
// shows where in the script it happened.
constexpr std::string_view kAwait = R"lua(
local WebRequest, isInstance = WebRequest, IsInstanceOf
local running, yield, resume, status = coroutine.running, coroutine.yield, coroutine.resume,
    coroutine.status
local traceback = debug.traceback
return function(request)
    if not isInstance(request, WebRequest) then
        error("bad argument #1 to 'WebRequest.Await' (WebRequest expected, got "
            .. type(request) .. ")", 2)
    end
    local co, main = running()
    if main then
        error("WebRequest.Await: call it inside a coroutine (coroutine.wrap or coroutine.create)", 2)
    end
    if not request.isDone then
        request:Send(function()
            if status(co) ~= "suspended" then
                return
            end
            local ok, message = resume(co)
            if not ok then
                error(traceback(co, message), 0)
            end
        end)
        repeat
            yield()
        until request.isDone
    end
    return request
end
)lua";

using Await = lua::Function<std::shared_ptr<WebRequest>(std::shared_ptr<WebRequest>)>;

}  // namespace

void RegisterNetApi(lua::State& state) {
    state.Class<WebRequest>("WebRequest")
        .Doc(
            "A request to a web server, sent once and answered once on the main thread.\n"
            "  self.login = WebRequest.Post(url, body, \"application/json\")\n"
            "  self.login:SetRequestHeader(\"X-Token\", token)\n"
            "  self.login.timeout = 10 -- seconds for the whole request; 0: none of its own\n"
            "  self.login:Send(function(r) if r.error == \"\" then self:OnLogin(r.text) end end)\n"
            "Inside a coroutine, WebRequest.Await(req) sends a request not sent yet and\n"
            "returns it once it is done (one done already at once): the coroutine is resumed\n"
            "on the main thread when the answer comes. error is \"\" on success, else why it "
            "failed (an HTTP status of 400\n"
            "or more, no answer, a time-out, an answer over maxBodyBytes, \"aborted\").\n"
            "Abort ends it at once; a sent request still calls back, at the next frame.\n"
            "Keep a reference to the request until its answer comes (a field, as above): one\n"
            "the scripts let go of is cancelled when Lua collects it and never calls back, and\n"
            "a restart cancels every request in flight.")
        .Static("Get", &WebRequest::Get, {"url"})
        .Static("Post", &WebRequest::Post, {"url", "body", "contentType"})
        .Static("Put", &WebRequest::Put, {"url", "body", "contentType"})
        .Property("url", &WebRequest::url)
        .Property("method", &WebRequest::method)
        .Property("timeout", &WebRequest::timeout, &WebRequest::SetTimeout)
        .Property("maxBodyBytes", &WebRequest::maxBodyBytes, &WebRequest::SetMaxBodyBytes)
        .Method("SetRequestHeader", &WebRequest::SetRequestHeader, {"name", "value"})
        .Method("Send", &WebRequest::Send, {"callback"})
        .Method("Abort", &WebRequest::Abort)
        .Property("isDone", &WebRequest::isDone)
        .Property("responseCode", &WebRequest::responseCode)
        .Property("error", &WebRequest::error)
        .Property("timedOut", &WebRequest::timedOut)
        .Property("text", &WebRequest::text)
        .Property("bytes", &WebRequest::bytes)
        .Method("GetResponseHeader", &WebRequest::GetResponseHeader, {"name"})
        .Method("GetResponseHeaders", &WebRequest::GetResponseHeaders);

    // The class table exists now, and the chunk takes it as its upvalue.
    auto await = state.Run<Await>(kAwait, "WebRequest.Await");
    if (!await.ok)
        throw std::logic_error("WebRequest.Await does not load");
    state.Extend<WebRequest>().Constant("Await", await.value);
}

}  // namespace engine
