#include "diagnostics/LogHelperTest.h"
#include "engine/core/Log.h"
#include "engine/lua/State.h"
#include "engine/net/NetTest.h"
#include "host/lua_host.h"
#include "support/LocalBackend.h"

#include <gtest/gtest.h>

#include <string>

using engine::LogType;

namespace {

class LuaDiagnosticsTest : public testing_support::LogHelperTest {
protected:
    void SetUp() override {
        LogHelperTest::SetUp();
        RegisterScriptApi(state);
    }
    void TearDown() override {
        state.Run("LogHelper = nil");
        LogHelperTest::TearDown();
    }
    lua::State state;
};

TEST_F(LuaDiagnosticsTest, ScriptsSetTheCaptureButCannotReadItBack) {
    ASSERT_TRUE(state
                    .Run(R"(
        local helper = LogHelper.Instance
        helper.maxLogCnt = 1
        helper.fullLogMode = true
        helper.localLogDir = "elsewhere"
        helper:AddIgnoreErrorMsg("noisy")
    )")
                    .ok);
    engine::Log::Warning("first");
    engine::Log::Warning("noisy");
    engine::Log::Warning("second");
    ASSERT_EQ(helper->logQueue().size(), 1u);
    EXPECT_NE(helper->logQueue().front().Message.find("second"), std::string::npos);
    EXPECT_EQ(helper->localLogDir(), "elsewhere");

    EXPECT_FALSE(state.Run("return LogHelper.Instance.s3Url").ok);
    EXPECT_EQ(CountLog(LogType::Error, "LogHelper.s3Url can only be set"), 1);
    EXPECT_FALSE(state.Run("LogHelper.Instance:AddIgnoreErrorMsg('noisy')").ok);
    EXPECT_EQ(CountLog(LogType::Error, "'noisy' is on the ignore list already"), 1);
}

TEST_F(LuaDiagnosticsTest, ConfigurationReachesTheScriptsCallback) {
    auto& backend = testing_support::LocalBackend::Shared();
    backend.WriteFile("bucket/lua user/config.json", "{}");
    state.SetGlobal("base", backend.Url("/logs/"));
    ASSERT_TRUE(state
                    .Run(R"(
        LogHelper.Instance.s3Url = base
        LogHelper.Instance:DownLoadLogConfig("lua user", function(ok, text) got = {ok, text} end)
    )")
                    .ok);
    ASSERT_TRUE(
        testing_support::StepUntil([&] { return state.Run<bool>("return got ~= nil").value; }));
    EXPECT_TRUE(state.Run<bool>("return got[1] == true and got[2] == '{}'").value);
}

}  // namespace
