#pragma once

#include "engine/net/UdpSocket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A datagram client for the scripts: one remote, byte arrays out, one datagram per Receive in,
// handed to the callback on the main thread. Failures are logged as their bare text at error
// level and never reach the caller; the texts for the usual conditions are fixed (see
// FailureText), so the log capture can leave them out. Main thread only.
//
// The socket closes with the manager, so one that the scripts let go of frees its port.
// The callback often refers to the manager itself; Close() lets go of it.
class UdpManager {
public:
    // (success, text, bytes) for each datagram: always (true, none, the datagram's bytes).
    using Callback = std::function<void(bool success, const std::optional<std::string>& text,
                                        const std::vector<uint8_t>& bytes)>;

    // Closes any socket, opens a new one bound to an ephemeral port and sets its remote, then
    // keeps the callback. A failure is logged and ends the call there: a remote that cannot be
    // set leaves the new, unconnected socket and the old callback in place.
    void Connect(const std::string& address, int32_t port, Callback callback);
    // Sends the bytes as one datagram to the remote.
    void Send(const std::vector<uint8_t>& data);
    // Waits for one datagram; does nothing while a wait is pending or without a connected
    // socket. Calling it from the callback waits for the next datagram.
    void Receive();
    // Drops the callback and closes the socket; a pending wait ends without a word.
    void Close();

    // The texts a failure is logged with: fixed ones for the usual conditions, the system's
    // own message for the rest.
    static std::string FailureText(const engine::UdpSocketError& error);
    static constexpr const char* kNotConnected =
        "The operation is not allowed on non-connected sockets.";

private:
    void Received(std::optional<std::vector<uint8_t>> datagram);

    std::unique_ptr<engine::UdpSocket> _client;
    bool _receiving = false;
    Callback _callback;
};
