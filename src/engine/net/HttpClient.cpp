#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/net/HttpNetworkThread.h"

#include <filesystem>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

namespace {

// The client of the current world. The world holds the only owning pointer, so this reads as
// empty from the moment the world is gone.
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
    World::Current().KeepService(client);
    g_current = client;
    return *client;
}

size_t HttpClient::ActiveRequests() {
    auto client = g_current.lock();
    return client ? client->activeCount() : 0;
}

HttpClient::HttpClient(Token) {}

HttpClient::~HttpClient() = default;

HttpRequestHandle HttpClient::Start(HttpRequest request) {
    auto sentAt = HttpTransfer::Clock::now();
    HttpNetworkThread& network = Network();
    uint64_t id = m_nextId++;
    Operation<HttpResponse> operation;
    m_requests.emplace(id, Pending{operation});
    {
        std::lock_guard lock(m_inFlight->mutex);
        m_inFlight->ids.insert(id);
    }
    network.Start(id, std::move(request), sentAt);
    return HttpRequestHandle(weak_from_this(), id, std::move(operation));
}

// Read once, so that a setting that is wrong is said once, and every request of this client
// has the same limits.
const HttpDefaults& HttpClient::Defaults() {
    if (!m_defaults)
        m_defaults = std::make_unique<HttpDefaults>(ConfiguredDefaults());
    return *m_defaults;
}

uint64_t HttpClient::maxBodyBytes() {
    return Defaults().maxBodyBytes;
}

// Made with the first request, so that a world which never sends one has no thread for it.
HttpNetworkThread& HttpClient::Network() {
    if (!m_network)
        m_network = std::make_unique<HttpNetworkThread>(Defaults(), Reports());
    return *m_network;
}

// The network thread only posts: the requests, and whoever waits on them, are the main
// thread's. What arrives for a request cancelled in the meantime finds it gone.
HttpReports HttpClient::Reports() {
    std::weak_ptr<HttpClient> weak = weak_from_this();
    return {
        [weak, inFlight = m_inFlight](uint64_t id, HttpResponse response) {
            MainThread::Post([weak, id, response = std::move(response)]() mutable {
                if (auto client = weak.lock())
                    client->Finished(id, std::move(response));
            });
            std::lock_guard lock(inFlight->mutex);
            inFlight->ids.erase(id);
            inFlight->ended.notify_all();
        },
        [weak](std::vector<HttpProgress> progress) {
            MainThread::Post([weak, progress = std::move(progress)] {
                if (auto client = weak.lock())
                    client->Progressed(progress);
            });
        },
    };
}

void HttpClient::Finished(uint64_t id, HttpResponse response) {
    auto node = m_requests.extract(id);
    if (!node.empty())
        node.mapped().operation.CompleteNow(std::move(response));
}

void HttpClient::Progressed(const std::vector<HttpProgress>& progress) {
    for (const auto& [id, bytes] : progress) {
        if (auto it = m_requests.find(id); it != m_requests.end())
            it->second.bytesReceived = bytes;
    }
}

void HttpClient::Cancel(uint64_t id) {
    if (m_requests.erase(id) == 0)
        return;
    {
        // A cancelled transfer is never reported, so nobody may wait for it.
        std::lock_guard lock(m_inFlight->mutex);
        m_inFlight->ids.erase(id);
    }
    Network().Cancel(id);
}

void HttpClient::WaitForTransfers() {
    std::unique_lock lock(m_inFlight->mutex);
    m_inFlight->ended.wait(lock, [this] { return m_inFlight->ids.empty(); });
}

int64_t HttpClient::BytesReceived(uint64_t id) const {
    auto it = m_requests.find(id);
    return it == m_requests.end() ? 0 : it->second.bytesReceived;
}

}  // namespace engine
