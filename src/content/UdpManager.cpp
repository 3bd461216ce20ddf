#include "content/UdpManager.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace {

struct Text {
    int error;  // the system's errno value
    const char* text;
};

// The texts the scripts' failures have always been logged with, which the log capture leaves
// out; the system's own messages for these conditions read differently.
constexpr Text kTexts[] = {
    {ESHUTDOWN, "The socket has been shut down"},
    {EPIPE, "The socket has been shut down"},
    {ENETUNREACH, "Network is unreachable"},
    {EADDRNOTAVAIL, "The requested address is not valid in this context"},
    {EINVAL, "Invalid arguments"},
    {ENOTCONN, UdpManager::kNotConnected},
    {EDESTADDRREQ, UdpManager::kNotConnected},
};

}  // namespace

std::string UdpManager::FailureText(const engine::UdpSocketError& error) {
    for (const auto& [code, text] : kTexts) {
        if (error.code() == std::error_code(code, std::generic_category()))
            return text;
    }
    return error.what();
}

void UdpManager::Connect(const std::string& address, int32_t port, Callback callback) {
    try {
        _client.reset();
        _receiving = false;
        _client = std::make_unique<engine::UdpSocket>();
        _client->Connect(address, port);
        _callback = std::move(callback);
    } catch (const engine::UdpSocketError& e) {
        engine::Log::Error(FailureText(e));
    }
}

void UdpManager::Send(const std::vector<uint8_t>& data) {
    if (!_client) {
        engine::Log::Error(kNotConnected);
        return;
    }
    try {
        _client->Send(data);
    } catch (const engine::UdpSocketError& e) {
        engine::Log::Error(FailureText(e));
    }
}

// A socket whose remote was never set would take datagrams from anyone, so it does not wait.
void UdpManager::Receive() {
    if (_receiving || !_client || !_client->connected())
        return;
    _receiving = true;
    _client->Receive(
        [this](std::optional<std::vector<uint8_t>> datagram) { Received(std::move(datagram)); });
}

void UdpManager::Close() {
    _callback = nullptr;
    _client.reset();
    _receiving = false;
}

// The flag clears before the callback runs, so that a Receive from inside it waits again. The
// callback is the one set now, held for the call: it may close, connect or drop this manager.
// A datagram with no callback set is dropped. A socket error ends the wait without a word.
void UdpManager::Received(std::optional<std::vector<uint8_t>> datagram) {
    _receiving = false;
    if (!datagram || !_callback)
        return;
    Callback callback = _callback;
    callback(true, std::nullopt, *datagram);
}
