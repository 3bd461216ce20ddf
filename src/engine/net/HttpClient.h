#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResponse.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {

class CurlMulti;
class HttpTransfer;
struct HttpDefaults;

// The HTTP client of the current world, over libcurl's multi interface. Requests run side by
// side without a thread of their own: the player loop's PostLateUpdate step drives every
// transfer without blocking and completes the finished ones, whose continuations (and the
// tasks awaiting them) then run on the main thread. Main thread only.
//
// The client is made on first use and lives as long as the world: its loop hook owns it, so
// the world's end takes it down with every request still in flight, none of them called back.
//
// Nothing a server does can hold a request or fill memory without end: a request fails when
// no byte has gone either way for its stall time, and a body kept in memory has a size limit
// (each request may say its own; the settings "http.stallSeconds" and "http.maxBodyBytes" give
// the rest).
//
// TLS peers are always verified, against the system's certificates or the CA file the setting
// "tls.caFile" names (a development server's). Requests and answers are never logged.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
    struct Token {};

public:
    static HttpClient& Instance();
    // Starts a request on the current world's client. It never completes inside this call,
    // not even when it cannot be sent (that failure arrives like any other).
    static HttpRequestHandle Send(HttpRequest request) {
        return Instance().Start(std::move(request));
    }

    HttpRequestHandle Start(HttpRequest request);
    // Requests started and not yet finished or cancelled.
    size_t activeCount() const { return m_transfers.size(); }

    explicit HttpClient(Token);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    friend class HttpRequestHandle;

    void Step();
    void Cancel(uint64_t id);
    int64_t BytesReceived(uint64_t id) const;

    std::unique_ptr<CurlMulti> m_multi;
    std::map<uint64_t, std::unique_ptr<HttpTransfer>> m_transfers;
    uint64_t m_nextId = 1;
    std::unique_ptr<const HttpDefaults> m_defaults;
};

}  // namespace engine
