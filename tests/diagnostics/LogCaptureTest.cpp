/*
 * Checks which log lines LogHelper takes into its queue, in what form and up to how many. The
 * tests log through Log::Write or Log::Error, or provoke real errors in the Lua host and the UDP
 * client, then read the queue back from the fixture's helper. The fixture's clock stands at
 * 2024-03-05 23:59:58, so stamps can be compared exactly. CountLog sees lines that the queue left
 * out, which tells an ignored line from one that was never logged.
 */
#include "content/UdpManager.h"
#include "diagnostics/LogHelperTest.h"
#include "engine/core/Log.h"
#include "engine/lua/Ref.h"
#include "engine/lua/State.h"
#include "host/lua_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::Log;
using engine::LogType;
using testing_support::LogHelperTest;

namespace {

std::vector<std::string> Messages(const LogHelper& helper) {
    std::vector<std::string> messages;
    for (size_t i = 0; i < helper.logQueue().size(); ++i)
        messages.push_back(helper.logQueue()[i].Message);
    return messages;
}

TEST_F(LogHelperTest, TakesErrorsAssertsAndExceptionsAndInFullModeEverything) {
    struct Case {
        LogType type;
        bool byDefault;
    };
    const Case cases[] = {{LogType::Info, false},
                          {LogType::Warning, false},
                          {LogType::Error, true},
                          {LogType::Assert, true},
                          {LogType::Exception, true}};
    // Each turn must start with an empty queue. Info gives 0 entries by default and then 1 in full
    // mode; Error gives 1 and then 2.
    for (const auto& [type, byDefault] : cases) {
        Log::Write(type, "text");
        EXPECT_EQ(helper->logQueue().size(), byDefault ? 1u : 0u) << engine::LogTypeName(type);
        helper->SetFullLogMode(true);
        Log::Write(type, "text");
        EXPECT_EQ(helper->logQueue().size(), byDefault ? 2u : 1u) << engine::LogTypeName(type);
        EXPECT_EQ(helper->logQueue().back().LogTp, type);
        helper->SetFullLogMode(false);
        // The save empties the queue; without it the next type's counts would include these
        // entries.
        helper->SaveLog2File(false);
    }
}

TEST_F(LogHelperTest, LineCarriesTheTimeOfCaptureAndTheEntryItsDate) {
    Log::Error("boom 甲", "stack trace that is not kept");
    ASSERT_EQ(helper->logQueue().size(), 1u);
    EXPECT_EQ(helper->logQueue().front().Message, "[2024-03-05T23:59:58]##boom 甲\n");
    EXPECT_EQ(helper->logQueue().front().CurTime, "2024-03-05");
}

TEST_F(LogHelperTest, QueueNeverHoldsMoreThanItsLimit) {
    // One more than the limit of 100, so only "error 1" is pushed out and 2 to 101 remain.
    for (int i = 1; i <= 101; ++i)
        Log::Error(fmt::format("error {}", i));
    auto messages = Messages(*helper);
    ASSERT_EQ(messages.size(), 100u);
    // The "]##" before and the line end after pin the whole text, so "error 20" could not pass for
    // "error 2".
    EXPECT_NE(messages.front().find("]##error 2\n"), std::string::npos);
    EXPECT_NE(messages.back().find("]##error 101\n"), std::string::npos);

    helper->SetMaxLogCnt(3);  // lowered under the queue's length
    Log::Error("after");
    EXPECT_EQ(helper->logQueue().size(), 3u);

    // A limit of zero or below keeps nothing, and the three entries still queued from above go as
    // well.
    for (int limit : {0, -5}) {
        helper->SetMaxLogCnt(limit);
        Log::Error("kept nowhere");
        EXPECT_TRUE(helper->logQueue().empty()) << limit;
    }
}

// The binding layer's and the socket client's real texts for the listed conditions are left
// out, made here the way the game makes them.
TEST_F(LogHelperTest, DefaultIgnoreListLeavesOutTheTextsThisHostReallyLogs) {
    ASSERT_EQ(LogHelper::DefaultIgnoreList().size(), 9u);
    UdpManager udp;
    udp.Send({});  // not connected
    Log::Error("The socket has been shut down");
    Log::Error("Network is unreachable");
    Log::Error("The requested address is not valid in this context");
    Log::Error("Invalid arguments");
    {
        lua::State state;
        RegisterScriptApi(state);
        // Lua still holds the object after it is destroyed, so the method call and the property
        // read below each fail with "has been destroyed", which makes the count of 2.
        auto* object = engine::GameObject::Create("gone");
        state.SetGlobal("go", object);
        engine::Object::DestroyImmediate(object);
        EXPECT_FALSE(state.Run("go:SetActive(true)", "main").ok);
        EXPECT_FALSE(state.Run("return go.name", "main").ok);
        EXPECT_FALSE(state.Run("require('emmy_core')", "main").ok);
    }
#ifndef NDEBUG
    {
        auto state = std::make_unique<lua::State>();
        state->Run("kept = {}");
        // The handle has to outlive the state: reset() logs the error only because this one is
        // still held, and only builds without NDEBUG expect it.
        lua::Ref kept = state->Global("kept");
        state.reset();  // with a handle alive
    }
    EXPECT_EQ(CountLog(LogType::Error, "lua::State disposed with 1 Lua handle(s) still alive"), 1);
#endif
    // These counts prove that the texts really were logged; otherwise the empty queue below would
    // also pass if nothing had happened.
    EXPECT_EQ(CountLog(LogType::Error, "has been destroyed"), 2);
    EXPECT_EQ(CountLog(LogType::Error, "module 'emmy_core' not found:"), 1);
    EXPECT_EQ(CountLog(LogType::Error, UdpManager::kNotConnected), 1);
    // The streamed message is evaluated only on failure, when the queue has entries, so front() is
    // not reached on an empty vector.
    EXPECT_TRUE(helper->logQueue().empty()) << Messages(*helper).front();

    Log::Error("Invalid arguments!");  // only the whole text is left out
    Log::Error("lua error in 'x': module 'other' not found:");
    EXPECT_EQ(helper->logQueue().size(), 2u);
}

TEST_F(LogHelperTest, IgnoreListTakesEachTextOnce) {
    EXPECT_TRUE(helper->AddIgnoreErrorMsg("noisy"));
    EXPECT_FALSE(helper->AddIgnoreErrorMsg("noisy"));
    // Refused because the default list already holds this text.
    EXPECT_FALSE(helper->AddIgnoreErrorMsg("Invalid arguments"));
    Log::Error("noisy");
    EXPECT_TRUE(helper->logQueue().empty());

    helper->RemoveIgnoreErrorMsg("noisy");
    helper->RemoveIgnoreErrorMsg("Invalid arguments");
    helper->RemoveIgnoreErrorMsg("module 'emmy_core' not found:");
    // Removing a text that is not listed must do no harm.
    helper->RemoveIgnoreErrorMsg("never there");
    Log::Error("noisy");
    Log::Error("Invalid arguments");
    Log::Error("module 'emmy_core' not found:");
    EXPECT_EQ(helper->logQueue().size(), 3u);
}

TEST_F(LogHelperTest, InstanceIsTheComponentOnTheLogHelperObject) {
    EXPECT_EQ(LogHelper::Instance(), helper);
    // The component goes with its object, so `helper` must not be used after this line.
    engine::Object::DestroyImmediate(helper->gameObject());
    EXPECT_EQ(LogHelper::Instance(), nullptr);
    Log::Error("after the capture has gone");  // nothing is called on it any more
}

}  // namespace
