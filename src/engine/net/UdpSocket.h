#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

// A failed socket call. code() is the system's error for it, empty when the host name could
// not be resolved (what() then holds the resolver's own message).
class UdpSocketError : public std::runtime_error {
public:
    UdpSocketError(std::error_code code, const std::string& message)
        : std::runtime_error(message), m_code(code) {}
    std::error_code code() const { return m_code; }

private:
    std::error_code m_code;
};

// A non-blocking IPv4 datagram socket with one default remote. Main thread only.
//
// A receive waits without a thread: the sockets of the current world that wait for a datagram
// are read once per frame, right after the main-thread dispatch, by a plain non-blocking
// read. Nothing can block a frame, no lock sits on the main thread's path, and what arrives
// is handed over where every other background completion is. A datagram waits in the system's
// buffer for at most one frame.
class UdpSocket {
public:
    // The largest payload an IPv4 datagram can carry (65,535 less the IP and UDP headers);
    // reads are bounded by it.
    static constexpr size_t kMaxDatagramBytes = 65507;
    // A read that ended: the datagram (possibly empty), or none when the socket reported an
    // error instead.
    using Received = std::function<void(std::optional<std::vector<uint8_t>> datagram)>;

    // Opens a socket bound to an ephemeral port of every local address. Throws UdpSocketError.
    UdpSocket();
    // Closes the socket; a receive still waiting never reports.
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Sets the default remote: a dotted IPv4 address or a host name (resolved here), and a
    // port of 1 to 65535. Once connected, the system takes datagrams from that remote only.
    // Throws UdpSocketError; the socket then stays unconnected.
    void Connect(const std::string& address, int port);
    // Sends the bytes as one datagram to the default remote. Throws UdpSocketError.
    void Send(std::span<const uint8_t> datagram);
    // Waits for one datagram; `received` runs on the main thread in a later frame of the
    // current world, never inside this call and never once the socket is closed. One wait at
    // a time: a second call replaces the first.
    void Receive(Received received);

    bool connected() const { return m_connected; }
    uint16_t localPort() const;

private:
    class Poller;

    void StopWaiting();

    int m_fd = -1;
    bool m_connected = false;
    std::weak_ptr<Poller> m_poller;  // the world's, while a receive waits
    uint64_t m_waitId = 0;
};

}  // namespace engine
