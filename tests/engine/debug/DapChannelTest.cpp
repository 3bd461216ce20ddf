// The adapter's transport on loopback: framed messages in pieces or together, and a client
// that announces more than the bound is dropped before anything is read into memory.
#include "engine/debug/DapChannel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

using engine::debug::DapChannel;

constexpr int kWaitMs = 5000;  // only a fault waits this long

class Client {
public:
    explicit Client(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~Client() { ::close(m_fd); }
    void Write(const std::string& bytes) {
        EXPECT_EQ(::send(m_fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    std::string Read() {
        char buffer[256];
        ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }

private:
    int m_fd;
};

TEST(DapChannelTest, FramedMessagesArriveWholeAndAnswersGoBackFramed) {
    DapChannel channel(1024);
    std::string error;
    ASSERT_TRUE(channel.Listen(0, error)) << error;
    Client client(channel.port());
    client.Write("Content-Length: 7\r\n\r\n{\"a\":1}Content-Len");
    EXPECT_EQ(channel.Receive(kWaitMs), "{\"a\":1}");
    EXPECT_FALSE(channel.Receive(0));  // half a header: nothing yet, and nothing lost
    client.Write("gth: 2\r\n\r\n{}");
    EXPECT_EQ(channel.Receive(kWaitMs), "{}");
    channel.Send("{\"b\":2}");
    EXPECT_EQ(client.Read(), "Content-Length: 7\r\n\r\n{\"b\":2}");
}

TEST(DapChannelTest, AClientBeyondTheBoundsIsDropped) {
    const char* cases[] = {
        "Content-Length: 1025\r\n\r\n",
        "Content-Length: 99999999999999999999999\r\n\r\n",
        "Content-Length: -1\r\n\r\n{}",
        "Nothing: here\r\n\r\n{}",
    };
    for (const char* bytes : cases) {
        DapChannel channel(1024);
        std::string error;
        ASSERT_TRUE(channel.Listen(0, error)) << error;
        Client client(channel.port());
        client.Write(bytes);
        EXPECT_FALSE(channel.Receive(kWaitMs)) << bytes;
        EXPECT_FALSE(channel.connected()) << bytes;
        EXPECT_TRUE(channel.TakeLost()) << bytes;
        EXPECT_EQ(client.Read(), "") << bytes;  // closed
    }
}

TEST(DapChannelTest, AnEndlessHeaderIsDropped) {
    DapChannel channel(1024);
    std::string error;
    ASSERT_TRUE(channel.Listen(0, error)) << error;
    Client client(channel.port());
    client.Write(std::string(2000, 'x'));
    EXPECT_FALSE(channel.Receive(kWaitMs));
    EXPECT_FALSE(channel.connected());
}

}  // namespace
