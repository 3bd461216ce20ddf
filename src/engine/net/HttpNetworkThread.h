#pragma once

// Internal to the HTTP client.

#include "engine/net/CurlMulti.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpTransfer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine {

// How far a request has come.
struct HttpProgress {
    uint64_t id;
    int64_t bytesReceived;
};

// What the network thread tells its owner. Both are called on the network thread, so all they
// may do is hand the news over to the owner's thread. Progress comes at most once every
// HttpNetworkThread::kProgressInterval.
struct HttpReports {
    std::function<void(uint64_t id, HttpResponse response)> finished;
    // The requests whose byte count changed since they were last reported.
    std::function<void(std::vector<HttpProgress> progress)> progressed;
};

// The thread that moves one client's transfers. It waits in curl_multi_poll for the sockets,
// curl's own timers, the nearest stall time and new commands all at once, so bytes are taken
// as they arrive, never when someone else gets round to it. Requests and cancellations come in
// through a queue; the transfers, their files and every libcurl handle are this thread's
// alone. Its end drops whatever is still running and reports nothing more.
class HttpNetworkThread {
public:
    // Progress is for a display, which shows it once a frame: reported more often, it would
    // only give the owner's thread a closure to run for every receive.
    static constexpr std::chrono::milliseconds kProgressInterval{10};

    HttpNetworkThread(HttpDefaults defaults, HttpReports reports);
    ~HttpNetworkThread();
    HttpNetworkThread(const HttpNetworkThread&) = delete;
    HttpNetworkThread& operator=(const HttpNetworkThread&) = delete;

    // Both return at once; the thread takes commands up in the order they were given.
    void Start(uint64_t id, HttpRequest request, HttpTransfer::Clock::time_point sentAt);
    // Stops the transfer and closes its files; it is never reported.
    void Cancel(uint64_t id);

private:
    struct Command {
        uint64_t id;
        std::optional<HttpRequest> request;  // none: cancel
        HttpTransfer::Clock::time_point sentAt;
    };
    struct Running {
        std::unique_ptr<HttpTransfer> transfer;
        int64_t reportedBytes = 0;
    };

    void Hand(Command command);
    void Run();
    // False once the thread is to stop.
    bool TakeCommands();
    void Begin(Command command);
    std::unique_ptr<HttpTransfer> Remove(uint64_t id);
    void Perform();
    void End(uint64_t id, CURLcode code);
    void ReportProgress();
    // Whether some byte count has changed since it was last reported.
    bool ProgressUnreported() const;
    int WaitMilliseconds() const;

    const HttpDefaults m_defaults;
    const HttpReports m_reports;
    CurlMulti m_multi;

    std::mutex m_mutex;  // guards the two below, shared with the owner's thread
    std::vector<Command> m_commands;
    bool m_stopping = false;

    std::map<uint64_t, Running> m_running;           // the network thread's own
    HttpTransfer::Clock::time_point m_lastProgress;  // when progress was last reported
    std::thread m_thread;  // last: it starts once everything above is made
};

}  // namespace engine
