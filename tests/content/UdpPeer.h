#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace testing_support {

// The remote end of a datagram client under test: a blocking socket on loopback that the test
// drives by hand. It learns the client's address from the datagram it receives and answers
// there.
class UdpPeer {
public:
    UdpPeer() {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = Loopback(0);
        bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        socklen_t size = sizeof local;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size);
        m_port = ntohs(local.sin_port);
    }
    ~UdpPeer() { close(m_fd); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    int port() const { return m_port; }
    uint16_t clientPort() const { return ntohs(m_client.sin_port); }

    // The next datagram, waiting for it at most a few seconds (none when none came).
    std::optional<std::string> Receive() {
        pollfd readable{m_fd, POLLIN, 0};
        if (poll(&readable, 1, 10000) != 1)
            return std::nullopt;
        std::string bytes(65536, '\0');
        socklen_t size = sizeof m_client;
        ssize_t got = recvfrom(m_fd, bytes.data(), bytes.size(), 0,
                               reinterpret_cast<sockaddr*>(&m_client), &size);
        if (got < 0)
            return std::nullopt;
        bytes.resize(static_cast<size_t>(got));
        return bytes;
    }
    void Answer(const std::string& bytes) const {
        sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_client),
               sizeof m_client);
    }

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }
    // Whether nothing holds the UDP port on any local address, by taking it for a moment.
    static bool PortIsFree(uint16_t port) {
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        bool free = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return free;
    }

private:
    int m_fd = -1;
    int m_port = 0;
    sockaddr_in m_client{};
};

}  // namespace testing_support
