// The adapter's transport on loopback: framed messages in pieces or together, and a client
// that announces more than the bound is dropped before anything is read into memory.
#include "engine/debug/DapChannel.h"
#include "support/LoopbackClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::debug::DapChannel;
using Client = testing_support::LoopbackClient;

constexpr int kWaitMs = 5000;  // only a fault waits this long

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
