/*
 * Carries framed messages between one local TCP client and the debug server. Receive takes in a
 * client when there is none, collects its bytes in m_buffer and hands out one body at a time
 * through TakeMessage and TakeFrame; Send puts the header before a body and writes both out. A
 * failed read, a bad frame or a failed write ends in Drop, which closes the client and sets m_lost
 * until TakeLost fetches it. Listen has to succeed before a client can come in.
 */
#include "engine/debug/DapChannel.h"

#include "engine/debug/DapFrame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::debug {

namespace {

constexpr int kSendTimeoutSeconds = 5;

// A hang-up or an error also makes poll return more than zero, so the recv in Receive gets to
// report it.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

DapChannel::~DapChannel() {
    Drop();
    if (m_listener >= 0)
        ::close(m_listener);
}

bool DapChannel::Listen(int port, std::string& error) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) {
        error = std::strerror(errno);
        return false;
    }
    int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t size = sizeof address;
    // With port 0 the system picks the port at bind, and getsockname writes the choice back into
    // address.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_listener, 1) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // Copied before close, which may change errno.
        error = std::strerror(errno);
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    return true;
}

bool DapChannel::Accept(int timeoutMs) {
    if (m_listener < 0 || !WaitReadable(m_listener, timeoutMs))
        return false;
    m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    m_buffer.clear();
    if (m_client < 0)
        return false;
    // A client that stops reading is dropped rather than stopping the game with it.
    timeval limit{kSendTimeoutSeconds, 0};
    ::setsockopt(m_client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return true;
}

std::optional<std::string> DapChannel::Receive(int timeoutMs) {
    if (m_client < 0 && !Accept(timeoutMs))
        return std::nullopt;
    for (;;) {
        // One recv may bring several messages, so whole ones already in the buffer are handed out
        // before the socket is waited on.
        if (auto message = TakeMessage())
            return message;
        // TakeMessage drops the client on a bad frame, so m_client may have become -1 by now.
        if (m_client < 0 || !WaitReadable(m_client, timeoutMs))
            return std::nullopt;
        char chunk[16384];
        ssize_t got = ::recv(m_client, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            Drop();
            return std::nullopt;
        }
        m_buffer.append(chunk, static_cast<size_t>(got));
        timeoutMs = 0;  // what follows a part of a message comes at once or not at all yet
    }
}

std::optional<std::string> DapChannel::TakeMessage() {
    std::string body;
    switch (TakeFrame(m_buffer, m_maxMessageBytes, body)) {
        case FrameResult::Message:
            return body;
        case FrameResult::Bad:
            Drop();
            return std::nullopt;
        case FrameResult::Incomplete:
            return std::nullopt;
    }
    return std::nullopt;
}

void DapChannel::Send(const std::string& body) {
    if (m_client < 0)
        return;
    // The length counts bytes, not characters: a 40-byte body gets a 22-byte header, and 62 bytes
    // go out.
    std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; SIGPIPE would by default end
        // the process.
        ssize_t wrote =
            ::send(m_client, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            Drop();
            return;
        }
        sent += static_cast<size_t>(wrote);
    }
}

bool DapChannel::TakeLost() {
    bool lost = m_lost;
    m_lost = false;
    return lost;
}

// The loss is noted only when there was a client, so a second Drop reports nothing new.
void DapChannel::Drop() {
    if (m_client < 0)
        return;
    ::close(m_client);
    m_client = -1;
    m_lost = true;
    m_buffer.clear();
}

}  // namespace engine::debug
