#include "engine/net/UdpSocket.h"

#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace engine {

namespace {

[[noreturn]] void ThrowSystem(int error) {
    throw UdpSocketError(std::error_code(error, std::generic_category()), std::strerror(error));
}

[[noreturn]] void ThrowLastError() {
    ThrowSystem(errno);
}

// A dotted address needs no resolver; anything else is a host name and takes its first IPv4
// address.
in_addr Resolve(const std::string& address) {
    in_addr resolved{};
    if (inet_pton(AF_INET, address.c_str(), &resolved) == 1)
        return resolved;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (int error = getaddrinfo(address.c_str(), nullptr, &hints, &found); error != 0) {
        if (error == EAI_SYSTEM)
            ThrowLastError();
        throw UdpSocketError({}, gai_strerror(error));
    }
    resolved = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return resolved;
}

// Anything in the system's buffer: what came before the remote was set came from anyone.
void Drain(int fd) {
    char ignored;
    while (recv(fd, &ignored, sizeof ignored, 0) >= 0) {
    }
}

}  // namespace

// The sockets of one world that wait for a datagram, read each frame right after the
// main-thread dispatch. The world keeps it; a socket knows it only weakly, so one that
// outlives its world simply stops waiting.
class UdpSocket::Poller {
public:
    // At most this many datagrams are handed over in one frame, so that a flood cannot hold a
    // frame; the rest wait in the system's buffer for the next one.
    static constexpr int kMostDatagramsPerFrame = 256;

    static std::shared_ptr<Poller> Current() {
        static std::weak_ptr<Poller> current;
        if (auto poller = current.lock())
            return poller;
        auto poller = std::make_shared<Poller>();
        World::Current().KeepService(poller);
        std::weak_ptr<Poller> weak = poller;
        PlayerLoop::AddHook(LoopPhase::AfterDispatch, [weak] {
            if (auto alive = weak.lock())
                alive->Poll();
        });
        current = poller;
        return poller;
    }

    uint64_t Add(int fd, Received received) {
        uint64_t id = m_nextId++;
        m_waiting.emplace(id, Waiting{fd, std::move(received)});
        return id;
    }
    void Remove(uint64_t id) { m_waiting.erase(id); }

private:
    struct Waiting {
        int fd;
        Received received;
    };

    // Rounds over the sockets waiting when each round began, until a round hands nothing over:
    // a receive started again from a handler is served in the same frame. Entries are found by
    // id, since a handler may close any socket, its own included.
    void Poll() {
        int budget = kMostDatagramsPerFrame;
        bool handed = true;
        while (handed && budget > 0) {
            handed = false;
            std::vector<uint64_t> ids;
            ids.reserve(m_waiting.size());
            for (const auto& [id, waiting] : m_waiting)
                ids.push_back(id);
            for (uint64_t id : ids) {
                if (budget == 0)
                    return;
                auto it = m_waiting.find(id);
                if (it == m_waiting.end())
                    continue;
                ssize_t size = recv(it->second.fd, m_buffer.data(), m_buffer.size(), 0);
                if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                    continue;
                // Taken out first: the handler may wait again or close the socket.
                Received received = std::move(it->second.received);
                m_waiting.erase(it);
                --budget;
                handed = true;
                if (size < 0) {
                    received(std::nullopt);
                } else {
                    received(std::vector<uint8_t>(m_buffer.begin(), m_buffer.begin() + size));
                }
            }
        }
    }

    std::map<uint64_t, Waiting> m_waiting;  // by id: in the order the receives began
    uint64_t m_nextId = 1;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(kMaxDatagramBytes);
};

UdpSocket::UdpSocket() {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        ThrowLastError();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        int error = errno;
        close(m_fd);
        ThrowSystem(error);
    }
}

UdpSocket::~UdpSocket() {
    StopWaiting();
    close(m_fd);
}

void UdpSocket::Connect(const std::string& address, int port) {
    if (address.empty() || port < 0 || port > 65535)
        ThrowSystem(EINVAL);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr = Resolve(address);
    remote.sin_port = htons(static_cast<uint16_t>(port));
    // The system would take both and send to this host; neither names a remote.
    if (port == 0 || remote.sin_addr.s_addr == htonl(INADDR_ANY))
        ThrowSystem(EADDRNOTAVAIL);
    m_connected = false;
    if (connect(m_fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
        ThrowLastError();
    m_connected = true;
    Drain(m_fd);
}

void UdpSocket::Send(std::span<const uint8_t> datagram) {
    if (send(m_fd, datagram.data(), datagram.size(), 0) < 0)
        ThrowLastError();
}

void UdpSocket::Receive(Received received) {
    StopWaiting();
    std::shared_ptr<Poller> poller = Poller::Current();
    m_waitId = poller->Add(m_fd, std::move(received));
    m_poller = poller;
}

uint16_t UdpSocket::localPort() const {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin_port);
}

void UdpSocket::StopWaiting() {
    if (auto poller = m_poller.lock())
        poller->Remove(m_waitId);
    m_poller.reset();
}

}  // namespace engine
