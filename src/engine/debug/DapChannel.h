#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine::debug {

// The debug adapter's transport: a TCP listener on the loopback address and one client at a
// time, speaking Content-Length framed messages. A message longer than `maxMessageBytes`, or a
// header that is not one, drops the client. Main thread only; nothing here blocks longer than
// the time-out it is given.
class DapChannel {
public:
    explicit DapChannel(size_t maxMessageBytes) : m_maxMessageBytes(maxMessageBytes) {}
    ~DapChannel();
    DapChannel(const DapChannel&) = delete;
    DapChannel& operator=(const DapChannel&) = delete;

    // Listens on 127.0.0.1:port (0: a free port, see port()). False with `error` set.
    bool Listen(int port, std::string& error);
    int port() const { return m_port; }

    // The next message's body, waiting up to `timeoutMs` (0: only what has arrived) for it;
    // accepts a client first when none is connected.
    std::optional<std::string> Receive(int timeoutMs);
    void Send(const std::string& body);

    bool connected() const { return m_client >= 0; }
    // Whether the client went since the last call (it disconnected or was dropped).
    bool TakeLost();
    void Drop();

private:
    bool Accept(int timeoutMs);
    // A complete message out of m_buffer, if one is there.
    std::optional<std::string> TakeMessage();

    size_t m_maxMessageBytes;
    int m_listener = -1;
    int m_client = -1;
    int m_port = 0;
    bool m_lost = false;
    std::string m_buffer;
};

}  // namespace engine::debug
