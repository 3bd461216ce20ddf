#pragma once

#include "engine/core/Operation.h"
#include "engine/net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class HttpClient;

// The owner's hold on a request in flight (from HttpClient::Send). Dropping it cancels the
// request: the transfer stops, its files are closed and no continuation ever runs, so an owner
// that goes away (a destroyed component, an abandoned task) is never called back. Move-only.
//
//   m_request = HttpClient::Send(HttpRequest::Get(url));
//   m_request.Then([this](const HttpResponse& r) { ... });   // or, inside a Task:
//   const HttpResponse& r = co_await m_request;
//
// Awaiting Send's result directly is fine too, but then keep a copy: the temporary handle,
// and the answer a reference would point into, end with the statement.
//   HttpResponse r = co_await HttpClient::Send(HttpRequest::Get(url));
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    ~HttpRequestHandle() { Cancel(); }
    HttpRequestHandle(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

    // False for a default-made, moved-from, cancelled or detached handle.
    bool valid() const { return m_id != 0; }
    bool done() const { return m_operation.done(); }
    // The answer; only once done().
    const HttpResponse& response() const { return m_operation.result(); }
    // Body bytes received by the start of this frame (for progress displays).
    int64_t bytesReceived() const;

    // Runs `then` on the main thread when the answer is there (at once if it already is).
    void Then(std::function<void(const HttpResponse&)> then) const {
        m_operation.Then(std::move(then));
    }
    const Operation<HttpResponse>& operation() const { return m_operation; }
    auto operator co_await() const { return m_operation.operator co_await(); }

    // Stops the request; nothing is called back. Awaiting a cancelled request never ends. The
    // network thread drops the transfer, closing its files, before it starts any request sent
    // after this call, so a new download may take over the file at once.
    void Cancel();
    // Lets the request run to its end without an owner (an upload sent on quit); continuations
    // added before still run.
    void Detach();

private:
    friend class HttpClient;
    HttpRequestHandle(std::weak_ptr<HttpClient> client, uint64_t id,
                      Operation<HttpResponse> operation)
        : m_client(std::move(client)), m_id(id), m_operation(std::move(operation)) {}

    std::weak_ptr<HttpClient> m_client;
    uint64_t m_id = 0;
    Operation<HttpResponse> m_operation;
};

}  // namespace engine
