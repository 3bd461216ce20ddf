#include "engine/lua/LuaTest.h"
#include "platform/AiHelpManager.h"
#include "platform/AppConfig.h"
#include "platform/Channels.h"
#include "platform/PlatformInterface.h"
#include "platform/lua_platform.h"

#include <string>

namespace {

class LuaPlatformTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        RegisterPlatformApi(state());
    }
};

TEST_F(LuaPlatformTest, InstanceAnswersThroughLua) {
    EXPECT_EQ(Eval<int>("Plinth.PlatformInterface.Instance:GetChannel()"), Quandrel::QDP);
    EXPECT_EQ(Eval<int>("Plinth.PlatformInterface.Instance:GetChannel()"), 100);
    Run(R"(
        local p = Plinth.PlatformInterface.Instance
        assert(p == Plinth.PlatformInterface.Instance)
        local uuid = p:GenerateUUID()
        assert(#uuid == 36 and uuid ~= p:GenerateUUID())
        assert(p:GetNotchWidth() == (p:HasNotch() and 40 or 0))
        assert(type(p:GetCpuTime()) == "number" and p:GetCpuTime() > 1600000000)
        assert(type(p:IsAppInstalled("x")) == "boolean")
    )");
    // Lua's shares must not delete the process instance.
    state().CollectGarbage();
    EXPECT_EQ(PlatformInterface::Instance().GetChannel(), Quandrel::QDP);
}

TEST_F(LuaPlatformTest, ChannelsByName) {
    for (const auto& [name, value] : Quandrel::ChannelMembers)
        EXPECT_EQ(Eval<int>("Quandrel.Channels." + std::string(name)), value) << name;
    EXPECT_EQ(Eval<int>("Quandrel.Channels.QIHOO"), 21);
    EXPECT_TRUE(Eval<bool>("Quandrel.Channels.NO_SUCH_CHANNEL == nil"));
}

}  // namespace

namespace {

TEST_F(LuaPlatformTest, IdentifiersAndCrashReportsForTheScripts) {
    EXPECT_EQ(Eval<std::string>("AppConfig.GetBuglyAppId(false)"), AppConfig::GetBuglyAppId(false));
    EXPECT_EQ(Eval<std::string>("AppConfig.GetWechatAppSecret()"), AppConfig::GetWechatAppSecret());
    EXPECT_EQ(Eval<int>("Plinth.CrashReport.CRLogLevel.Error"), 1);
    EXPECT_EQ(Eval<int>("Plinth.CrashReport.CRLogLevel.Verbose"), 5);
    Run(R"(
        local C = Plinth.CrashReport
        C.InitCrashReport("id")
        C.InitCrashReport("id", true)
        C.InitCrashReport("id", false, C.CRLogLevel.Verbose)
        C.Log(C.CRLogLevel.Error, "tag", "{0} {1}", {42})
        C.Log(C.CRLogLevel.Info, nil, nil, nil)
        C.SetUserId("lua-player")
        assert(C.uid == "lua-player")
    )");
}

}  // namespace

namespace {

// Without an Android side there is no help centre: it never becomes ready, and showing it
// does nothing.
TEST_F(LuaPlatformTest, WithoutAnAndroidSideHelpIsNeverReady) {
    Run(R"(
        local help = Plinth.AiHelpManager.Instance
        assert(rawequal(help, Plinth.AiHelpManager.Instance))
        assert(help:IsInited() == false)
        help:Show("u-1", "name", "", "", 9)
    )");
    Plinth::AiHelpManager::Instance().Init();
    EXPECT_FALSE(Eval<bool>("Plinth.AiHelpManager.Instance:IsInited()"));
}

}  // namespace
