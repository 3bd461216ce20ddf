#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/net/CurlMulti.h"
#include "engine/net/HttpTransfer.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The client of the current world. The world's loop hook holds the only owning pointer, so
// this reads as empty from the moment the world is gone.
std::weak_ptr<HttpClient> g_current;

std::string ConfiguredCaFile(const SettingsNode& settings) {
    try {
        if (!settings.Has("tls.caFile"))
            return {};
        std::string path = settings.GetString("tls.caFile");
        if (!path.empty() && !std::filesystem::exists(path))
            Log::Error("HttpClient: the CA file {} named by tls.caFile does not exist", path);
        return path;
    } catch (const SettingsError& e) {
        Log::Error("HttpClient: {}; TLS trusts the system's certificates only", e.what());
        return {};
    }
}

// A limit the settings may give. One they leave out keeps the built-in value, and so does one
// that is not a number above 0 (said once), so that no request is ever without a bound.
template <typename T>
T ConfiguredLimit(const SettingsNode& settings, const char* key, T fallback) {
    try {
        if (!settings.Has(key))
            return fallback;
        if constexpr (std::is_integral_v<T>) {
            if (int64_t value = settings.GetInt(key); value > 0)
                return static_cast<T>(value);
        } else if (double value = settings.GetDouble(key); value > 0) {
            return value;
        }
        Log::Error("HttpClient: the setting {} must be above 0; {} is used", key, fallback);
    } catch (const SettingsError& e) {
        Log::Error("HttpClient: {}; {} is used", e.what(), fallback);
    }
    return fallback;
}

HttpDefaults ConfiguredDefaults() {
    HttpDefaults defaults;
    const SettingsNode* settings = nullptr;
    try {
        settings = &Settings::Instance();
    } catch (const SettingsError& e) {
        Log::Error(
            "HttpClient: {}; the built-in limits apply, TLS trusts the system's "
            "certificates only",
            e.what());
        return defaults;
    }
    defaults.caFile = ConfiguredCaFile(*settings);
    defaults.maxBodyBytes = ConfiguredLimit(*settings, "http.maxBodyBytes", defaults.maxBodyBytes);
    defaults.stallSeconds = ConfiguredLimit(*settings, "http.stallSeconds", defaults.stallSeconds);
    return defaults;
}

}  // namespace

HttpClient& HttpClient::Instance() {
    if (!MainThread::IsCurrent())
        throw std::logic_error("HttpClient is for the main thread only");
    if (auto client = g_current.lock())
        return *client;
    auto client = std::make_shared<HttpClient>(Token{});
    PlayerLoop::AddHook(LoopPhase::PostLateUpdate, [client] { client->Step(); });
    g_current = client;
    return *client;
}

HttpClient::HttpClient(Token)
    : m_multi(std::make_unique<CurlMulti>()),
      m_defaults(std::make_unique<const HttpDefaults>(ConfiguredDefaults())) {}

HttpClient::~HttpClient() {
    for (auto& [id, transfer] : m_transfers) {
        if (transfer->prepared())
            curl_multi_remove_handle(m_multi->get(), transfer->easy());
    }
    m_transfers.clear();
}

HttpRequestHandle HttpClient::Start(HttpRequest request) {
    uint64_t id = m_nextId++;
    Operation<HttpResponse> operation;
    auto transfer = std::make_unique<HttpTransfer>(id, std::move(request), operation);
    if (transfer->Prepare(*m_defaults)) {
        CURLMcode code = curl_multi_add_handle(m_multi->get(), transfer->easy());
        if (code != CURLM_OK)
            transfer->FailBeforeStart(curl_multi_strerror(code));
    }
    m_transfers.emplace(id, std::move(transfer));
    return HttpRequestHandle(weak_from_this(), id, std::move(operation));
}

void HttpClient::Step() {
    if (m_transfers.empty())
        return;
    // Ids, not pointers: a continuation may cancel a transfer that finished in the same step.
    std::vector<std::pair<uint64_t, CURLcode>> finished;
    for (const auto& [id, transfer] : m_transfers) {
        if (!transfer->prepared())
            finished.emplace_back(id, CURLE_OK);
    }
    int running = 0;
    curl_multi_perform(m_multi->get(), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi->get(), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        HttpTransfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        finished.emplace_back(transfer->id(), message->data.result);
    }
    // After the perform, so that bytes waiting in a socket count before a stall is called.
    auto now = HttpTransfer::Clock::now();
    for (const auto& [id, transfer] : m_transfers) {
        bool done = std::any_of(finished.begin(), finished.end(),
                                [id = id](const auto& entry) { return entry.first == id; });
        if (!done && transfer->prepared() && transfer->FailIfStalled(now))
            finished.emplace_back(id, CURLE_OK);
    }

    for (const auto& [id, code] : finished) {
        auto it = m_transfers.find(id);
        if (it == m_transfers.end())
            continue;
        std::unique_ptr<HttpTransfer> transfer = std::move(it->second);
        m_transfers.erase(it);
        if (transfer->prepared())
            curl_multi_remove_handle(m_multi->get(), transfer->easy());
        HttpResponse response = transfer->Finish(code);
        Operation<HttpResponse> operation = transfer->operation();
        transfer.reset();  // files closed before anyone looks at them
        try {
            operation.CompleteNow(std::move(response));
        } catch (const std::exception& e) {
            // One failing continuation must not strand the others finished in this step.
            Log::Exception(fmt::format("HttpClient: a request's continuation threw: {}", e.what()));
        }
    }
}

void HttpClient::Cancel(uint64_t id) {
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    if (it->second->prepared())
        curl_multi_remove_handle(m_multi->get(), it->second->easy());
    m_transfers.erase(it);
}

int64_t HttpClient::BytesReceived(uint64_t id) const {
    auto it = m_transfers.find(id);
    return it == m_transfers.end() ? 0 : it->second->bytesReceived();
}

}  // namespace engine
