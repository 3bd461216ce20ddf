#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResponse.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

class HttpNetworkThread;
struct HttpDefaults;
struct HttpProgress;
struct HttpReports;

// The HTTP client of the current world, over libcurl's multi interface. Requests run side by
// side on the client's own network thread, so a transfer moves as soon as its bytes arrive,
// however slowly the frames come. Its progress and its answer reach the main thread through the
// main-thread dispatch at the start of a frame, and the continuations (and the tasks awaiting
// them) run there. Main thread only: nothing of the engine or of Lua is touched on the
// network thread.
//
// The client is made on first use, its thread with its first request, and lives as long as the
// world: the world keeps it, so the world's end takes it and its thread down with every
// request still in flight, none of them called back.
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
    // Each transfer reads into a buffer this large: fewer, larger reads than curl's 16 KiB
    // default take less of the network thread's time per megabyte.
    static constexpr long kReceiveBufferBytes = 128 * 1024;

    static HttpClient& Instance();
    // Starts a request on the current world's client. It never completes inside this call,
    // not even when it cannot be sent (that failure arrives like any other).
    static HttpRequestHandle Send(HttpRequest request) {
        return Instance().Start(std::move(request));
    }

    // Requests of the current world's client still under way; 0 when there is no client (none
    // is made for asking). What a player that is about to end the world waits for.
    static size_t ActiveRequests();

    HttpRequestHandle Start(HttpRequest request);
    // Requests started and not yet answered or cancelled.
    size_t activeCount() const { return m_requests.size(); }
    // The size limit of a body kept in memory for requests that set none ("http.maxBodyBytes"),
    // so that a caller may hold its own requests to it.
    uint64_t maxBodyBytes();
    // Blocks until every request started and not cancelled has ended on the network thread and
    // its answer is posted, so that the next frame's dispatch hands them all over. For a player
    // that steps frames without real time: no frame passes with a request under way. Each
    // request ends by its own time-out or stall time-out, so this cannot wait without end.
    void WaitForTransfers();

    explicit HttpClient(Token);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    friend class HttpRequestHandle;

    // A request as the main thread sees it, until its answer arrives.
    struct Pending {
        Operation<HttpResponse> operation;
        int64_t bytesReceived = 0;
    };

    const HttpDefaults& Defaults();
    HttpNetworkThread& Network();
    HttpReports Reports();
    void Finished(uint64_t id, HttpResponse response);
    void Progressed(const std::vector<HttpProgress>& progress);
    void Cancel(uint64_t id);
    int64_t BytesReceived(uint64_t id) const;

    // The requests whose answer the network thread has not posted yet; shared with it.
    struct InFlight {
        std::mutex mutex;
        std::condition_variable ended;
        std::set<uint64_t> ids;
    };

    std::map<uint64_t, Pending> m_requests;
    std::shared_ptr<InFlight> m_inFlight = std::make_shared<InFlight>();
    uint64_t m_nextId = 1;
    std::unique_ptr<HttpDefaults> m_defaults;      // read from the settings once, when first needed
    std::unique_ptr<HttpNetworkThread> m_network;  // last, so that its thread stops first
};

}  // namespace engine
