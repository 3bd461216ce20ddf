#include "content/UdpManager.h"
#include "content/UdpPeer.h"
#include "content/lua_content.h"
#include "engine/lua/LuaTest.h"
#include "engine/net/NetTest.h"
#include "engine/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::StepUntil;
using testing_support::UdpPeer;

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class UdpManagerTest : public testing_support::EngineTest {
protected:
    // Connects to the peer and sends it one datagram, so that the peer knows where to answer.
    void ConnectAndIntroduce(UdpManager& udp) {
        udp.Connect("127.0.0.1", peer.port(), Recorder());
        udp.Send(Bytes("hello"));
        ASSERT_EQ(peer.Receive(), "hello");
    }
    UdpManager::Callback Recorder() {
        return [this](bool success, const std::optional<std::string>& text,
                      const std::vector<uint8_t>& bytes) {
            EXPECT_TRUE(success);
            EXPECT_FALSE(text);
            received.emplace_back(bytes.begin(), bytes.end());
        };
    }
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : log()) {
            if (entry.type == engine::LogType::Error)
                lines.push_back(entry.message);
        }
        return lines;
    }

    UdpPeer peer;
    std::vector<std::string> received;
};

TEST_F(UdpManagerTest, ASecondReceiveWhilePendingWaitsForOneDatagramOnly) {
    UdpManager udp;
    ConnectAndIntroduce(udp);
    udp.Receive();
    udp.Receive();
    peer.Answer("first");
    peer.Answer("second");
    ASSERT_TRUE(StepUntil([&] { return !received.empty(); }));
    StepFrames(5);
    EXPECT_EQ(received, std::vector<std::string>{"first"});

    udp.Receive();
    ASSERT_TRUE(StepUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.back(), "second");
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(UdpManagerTest, CloseWhileReceivingIsSilentAndConnectWorksAgain) {
    UdpManager udp;
    ConnectAndIntroduce(udp);
    udp.Receive();
    peer.Answer("too late");
    udp.Close();
    StepFrames(5);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(log().empty());

    ConnectAndIntroduce(udp);
    udp.Receive();
    peer.Answer("again");
    ASSERT_TRUE(StepUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<std::string>{"again"});
}

TEST_F(UdpManagerTest, ReceiveWithoutAConnectedSocketDoesNothing) {
    UdpManager udp;
    udp.Receive();  // no socket
    udp.Connect("127.0.0.1", 0, Recorder());
    udp.Receive();  // a socket whose remote was refused: it would take anyone's datagrams
    ConnectAndIntroduce(udp);
    peer.Answer("only this");
    StepFrames(3);
    EXPECT_TRUE(received.empty());
    udp.Receive();
    ASSERT_TRUE(StepUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<std::string>{"only this"});
}

// Each failure is one error line holding only its text; the usual ones read exactly as the log
// capture's ignore list has them.
TEST_F(UdpManagerTest, FailuresAreLoggedAsTheirBareTexts) {
    const std::string kInvalidAddress = "The requested address is not valid in this context";
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(UdpManager&)> run;
        Lines lines;
    };
    const Case cases[] = {
        {"send before connect",
         [](UdpManager& u) { u.Send(Bytes("x")); },
         {UdpManager::kNotConnected}},
        {"send after close",
         [&](UdpManager& u) {
             u.Connect("127.0.0.1", peer.port(), nullptr);
             u.Close();
             u.Send(Bytes("x"));
         },
         {UdpManager::kNotConnected}},
        {"send after a refused remote",
         [](UdpManager& u) {
             u.Connect("127.0.0.1", 0, nullptr);
             u.Send(Bytes("x"));
         },
         {kInvalidAddress, UdpManager::kNotConnected}},
        {"any address",
         [&](UdpManager& u) { u.Connect("0.0.0.0", peer.port(), nullptr); },
         {kInvalidAddress}},
        {"port too large",
         [](UdpManager& u) { u.Connect("127.0.0.1", 65536, nullptr); },
         {"Invalid arguments"}},
        {"negative port",
         [](UdpManager& u) { u.Connect("127.0.0.1", -1, nullptr); },
         {"Invalid arguments"}},
        {"empty address", [](UdpManager& u) { u.Connect("", 9, nullptr); }, {"Invalid arguments"}},
        {"datagram too large",
         [&](UdpManager& u) {
             u.Connect("127.0.0.1", peer.port(), nullptr);
             u.Send(std::vector<uint8_t>(engine::UdpSocket::kMaxDatagramBytes + 1));
         },
         {"Message too long"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = ErrorLines().size();
        UdpManager udp;
        c.run(udp);
        Lines lines = ErrorLines();
        EXPECT_EQ(Lines(lines.begin() + static_cast<ptrdiff_t>(before), lines.end()), c.lines);
    }
}

TEST_F(UdpManagerTest, DatagramsUpToTheIPv4MaximumGoBothWays) {
    UdpManager udp;
    ConnectAndIntroduce(udp);
    const std::string largest(engine::UdpSocket::kMaxDatagramBytes, 'x');
    udp.Send(Bytes(largest));
    EXPECT_EQ(peer.Receive(), largest);
    udp.Receive();
    peer.Answer(largest);
    ASSERT_TRUE(StepUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.front(), largest);
}

// The socket outlives the world it waited in (a manager the host kept): nothing arrives in
// the next world and nothing breaks.
TEST_F(UdpManagerTest, AWaitWhoseWorldEndedNeverReports) {
    UdpManager udp;
    ConnectAndIntroduce(udp);
    udp.Receive();
    NewWorld();
    peer.Answer("for the old world");
    StepFrames(5);
    EXPECT_TRUE(received.empty());
}

class LuaUdpManagerTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        RegisterContentApi(state());
        state().SetGlobal("port", peer.port());
        Run(R"(
            got = {}
            udp = UdpManager()
            udp:Connect("127.0.0.1", port, function(ok, text, bytes)
                got[#got + 1] = tostring(ok) .. "," .. tostring(text) .. "," .. bytes
                udp:Receive()
            end)
            udp:Send("hello")
            udp:Receive()
        )");
        EXPECT_EQ(peer.Receive(), "hello");
    }
    int Count() { return Eval<int>("#got"); }

    UdpPeer peer;
};

TEST_F(LuaUdpManagerTest, EveryDatagramReachesTheCallbackReArmedFromIt) {
    peer.Answer("one");
    peer.Answer("");
    peer.Answer(std::string("t\0o", 3));
    ASSERT_TRUE(StepUntil([&] { return Count() == 3; }));
    EXPECT_EQ(Eval<std::string>("got[1]"), "true,nil,one");
    EXPECT_EQ(Eval<std::string>("got[2]"), "true,nil,");
    EXPECT_EQ(Eval<std::string>("got[3]"), std::string("true,nil,t\0o", 12));
}

TEST_F(LuaUdpManagerTest, ACollectedManagerClosesItsSocket) {
    uint16_t port = peer.clientPort();
    EXPECT_FALSE(UdpPeer::PortIsFree(port));
    Run("udp = nil collectgarbage()");
    state().Tick();
    EXPECT_TRUE(UdpPeer::PortIsFree(port));
}

// A restart disposes the scripts with a receive still waiting: its socket goes with them, and
// what arrives later reaches no script.
TEST_F(LuaUdpManagerTest, AWaitPendingWhenTheScriptsGoEndsHarmlessly) {
    uint16_t port = peer.clientPort();
    DisposeState();
    EXPECT_TRUE(UdpPeer::PortIsFree(port));
    peer.Answer("after the restart");
    StepFrames(3);
    EXPECT_TRUE(log().empty());
}

}  // namespace
