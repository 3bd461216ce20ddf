#pragma once

#include "engine/core/lua_core.h"
#include "engine/lua/Lua.h"
#include "engine/math/lua_math.h"
#include "platform/PlatformInterface.h"
#include "sdk/SDKManager.h"
#include "sdk/lua_sdk.h"
#include "support/EngineTest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdk_test {

// Scripts that keep every login-kind record the relay hands them, in order, and count them.
inline constexpr const char* kLoginJournal = R"lua(
        seen = {login = {}, info = {}, friends = {}, expired = 0}
        local function keep(list) return function(_, r) list[#list + 1] = r.UniqueId or r.Message end end
        relay.LuaOnLoginLogin:Add(keep(seen.login))
        relay.LuaOnLoginUserInfo:Add(keep(seen.info))
        relay.LuaOnLoginFriends:Add(keep(seen.friends))
        relay.LuaOnLoginSessionExpired:Add(function() seen.expired = seen.expired + 1 end)
        function total() return #seen.login + #seen.info + #seen.friends + seen.expired end
    )lua";

// What tests name as the sender of the records they raise.
struct TestSender : Plinth::Object {};

// While it lives, the platform service answers `channel` and nothing else of the base's.
class OnChannel {
public:
    explicit OnChannel(int32_t channel)
        : m_platform(channel),
          m_previous(PlatformInterface::ReplaceInstanceForTesting(&m_platform)) {}
    ~OnChannel() { PlatformInterface::ReplaceInstanceForTesting(m_previous); }
    OnChannel(const OnChannel&) = delete;
    OnChannel& operator=(const OnChannel&) = delete;

private:
    struct Platform : PlatformInterface {
        explicit Platform(int32_t c) : channel(c) {}
        int32_t GetChannel() override { return channel; }
        int32_t channel;
    };
    Platform m_platform;
    PlatformInterface* m_previous;
};

// The login bridge of this process, whose events the host's callbacks raise.
inline Plinth::LoginBridgeEvents& LoginBridge() {
    return dynamic_cast<Plinth::LoginBridgeEvents&>(
        *Plinth::LoginClient::Instance().loginClientBridge);
}

inline std::shared_ptr<Plinth::MessageEventArgs> Message(std::string text) {
    return std::make_shared<Plinth::MessageEventArgs>(std::move(text));
}

// Whether every thread's ids ("thread:index") come in rising index order, each at most once.
inline testing::AssertionResult EachThreadInOrder(const std::vector<std::string>& ids,
                                                  int threads) {
    std::vector<int> last(static_cast<size_t>(threads), -1);
    for (const auto& id : ids) {
        auto colon = id.find(':');
        auto thread = static_cast<size_t>(std::stoi(id.substr(0, colon)));
        int index = std::stoi(id.substr(colon + 1));
        if (thread >= last.size() || index <= last[thread])
            return testing::AssertionFailure() << id << " after index " << last[thread];
        last[thread] = index;
    }
    return testing::AssertionSuccess();
}

// A fresh world and a Lua state with the SDK's classes, the relay made from the scripts as the
// game does (the global `relay`).
class RelayTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartScripts();
    }
    void TearDown() override {
        m_state.reset();
        EngineTest::TearDown();
    }

    // A new Lua state, as a game restart makes; the relay stays.
    void StartScripts() {
        m_state.reset();
        m_state = std::make_unique<lua::State>();
        engine::RegisterMathApi(*m_state);
        engine::RegisterCoreApi(*m_state);
        RegisterSdkApi(*m_state);
        Run("relay = Plinth.SDKManager.Instance");
    }

    void Run(std::string_view code) {
        ASSERT_TRUE(static_cast<bool>(m_state->Run(code, "test")))
            << (log().empty() ? "" : log().back().message) << "\n"
            << code;
    }
    template <typename T>
    T Eval(std::string_view expression) {
        auto result = m_state->Run<T>("return " + std::string(expression), "test");
        EXPECT_TRUE(result.ok) << expression;
        return result.value;
    }
    lua::State& state() { return *m_state; }

    // Steps frames until `done` says so or a generous bound passes: a lost record must fail the
    // test, not hang it.
    bool StepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            StepFrames();
        }
        return true;
    }

    TestSender sender;

private:
    std::unique_ptr<lua::State> m_state;
};

}  // namespace sdk_test
