#include "engine/net/HttpNetworkThread.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// The longest wait in one poll. Commands wake the thread at once and curl shortens the wait
// for its own timers, but curl asks to be called now and then even when it has none.
constexpr double kLongestWaitSeconds = 1.0;

}  // namespace

HttpNetworkThread::HttpNetworkThread(HttpDefaults defaults, HttpReports reports)
    : m_defaults(std::move(defaults)), m_reports(std::move(reports)), m_thread([this] { Run(); }) {}

HttpNetworkThread::~HttpNetworkThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi.get());
    m_thread.join();
}

void HttpNetworkThread::Start(uint64_t id, HttpRequest request,
                              HttpTransfer::Clock::time_point sentAt) {
    Hand({id, std::move(request), sentAt});
}

void HttpNetworkThread::Cancel(uint64_t id) {
    Hand({id, std::nullopt, {}});
}

void HttpNetworkThread::Hand(Command command) {
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    curl_multi_wakeup(m_multi.get());
}

void HttpNetworkThread::Run() {
    while (TakeCommands()) {
        Perform();
        ReportProgress();
        curl_multi_poll(m_multi.get(), nullptr, 0, WaitMilliseconds(), nullptr);
    }
    while (!m_running.empty())
        Remove(m_running.begin()->first);
}

bool HttpNetworkThread::TakeCommands() {
    std::vector<Command> commands;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        commands.swap(m_commands);
    }
    for (auto& command : commands) {
        if (command.request)
            Begin(std::move(command));
        else
            Remove(command.id);
    }
    return true;
}

void HttpNetworkThread::Begin(Command command) {
    auto transfer =
        std::make_unique<HttpTransfer>(command.id, std::move(*command.request), command.sentAt);
    if (transfer->Prepare(m_defaults)) {
        CURLMcode code = curl_multi_add_handle(m_multi.get(), transfer->easy());
        if (code != CURLM_OK)
            transfer->FailBeforeStart(curl_multi_strerror(code));
    }
    bool started = transfer->prepared();
    m_running.emplace(command.id, Running{std::move(transfer)});
    if (!started)
        End(command.id, CURLE_OK);
}

std::unique_ptr<HttpTransfer> HttpNetworkThread::Remove(uint64_t id) {
    auto node = m_running.extract(id);
    if (node.empty())
        return nullptr;
    std::unique_ptr<HttpTransfer> transfer = std::move(node.mapped().transfer);
    if (transfer->prepared())
        curl_multi_remove_handle(m_multi.get(), transfer->easy());
    return transfer;
}

void HttpNetworkThread::Perform() {
    if (m_running.empty())
        return;
    int stillRunning = 0;
    curl_multi_perform(m_multi.get(), &stillRunning);
    // Collected first: removing a handle invalidates curl's messages about it.
    std::vector<std::pair<uint64_t, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        HttpTransfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        finished.emplace_back(transfer->id(), message->data.result);
    }
    // After the perform, so that bytes waiting in a socket count before a stall is called.
    auto now = HttpTransfer::Clock::now();
    for (const auto& [id, running] : m_running) {
        bool done = std::any_of(finished.begin(), finished.end(),
                                [id = id](const auto& entry) { return entry.first == id; });
        if (!done && running.transfer->FailIfStalled(now))
            finished.emplace_back(id, CURLE_OK);
    }
    for (const auto& [id, code] : finished)
        End(id, code);
}

void HttpNetworkThread::End(uint64_t id, CURLcode code) {
    std::unique_ptr<HttpTransfer> transfer = Remove(id);
    HttpResponse response = transfer->Finish(code);
    transfer.reset();  // every file closed before the owner hears of it
    m_reports.finished(id, std::move(response));
}

void HttpNetworkThread::ReportProgress() {
    const auto now = HttpTransfer::Clock::now();
    if (now - m_lastProgress < kProgressInterval)
        return;  // WaitMilliseconds wakes the thread for what is left unreported
    std::vector<HttpProgress> changed;
    for (auto& [id, running] : m_running) {
        int64_t bytes = running.transfer->bytesReceived();
        if (bytes != running.reportedBytes) {
            running.reportedBytes = bytes;
            changed.push_back({id, bytes});
        }
    }
    if (changed.empty())
        return;
    m_lastProgress = now;
    m_reports.progressed(std::move(changed));
}

bool HttpNetworkThread::ProgressUnreported() const {
    return std::any_of(m_running.begin(), m_running.end(), [](const auto& entry) {
        return entry.second.transfer->bytesReceived() != entry.second.reportedBytes;
    });
}

// Until the nearest stall time at the latest, rounded up so that the thread wakes once it has
// passed rather than just before.
int HttpNetworkThread::WaitMilliseconds() const {
    double seconds = kLongestWaitSeconds;
    auto now = HttpTransfer::Clock::now();
    for (const auto& [id, running] : m_running)
        seconds = std::min(seconds, running.transfer->SecondsUntilStall(now));
    // Bytes that came in under the interval are reported when it is over, even if no more come.
    if (ProgressUnreported())
        seconds = std::min(
            seconds,
            std::chrono::duration<double>(m_lastProgress + kProgressInterval - now).count());
    return static_cast<int>(std::ceil(std::max(seconds, 0.0) * 1000));
}

}  // namespace engine
