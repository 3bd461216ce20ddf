#include "engine/core/Settings.h"
#include "platform/AppConfig.h"
#include "platform/BuglyAgent.h"
#include "platform/CrashReport.h"
#include "platform/PlatformInterface.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The platform service of a build made for one channel.
class ChannelPlatform : public PlatformInterface {
public:
    int32_t channel = 100;
    int32_t GetChannel() override { return channel; }
};

class AppConfigTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_previous = PlatformInterface::ReplaceInstanceForTesting(&m_platform);
    }
    void TearDown() override {
        PlatformInterface::ReplaceInstanceForTesting(m_previous);
        EngineTest::TearDown();
    }
    static std::string Setting(const std::string& key) {
        return engine::Settings::Instance().GetString("sdk." + key);
    }
    ChannelPlatform m_platform;
    PlatformInterface* m_previous = nullptr;
};

TEST_F(AppConfigTest, WechatEntryByChannel) {
    const std::vector<std::pair<std::string, std::vector<int32_t>>> entries = {
        {"uc", {23, 30}},
        {"oppo", {25}},
        {"xiaomi", {26}},
        {"anzhi", {27}},
        {"huawei", {28}},
        {"vivo", {29}},
        {"meizu", {38}},
        {"coolpad", {39}},
        {"lestore", {41, 125, 126, 135, 138, 144, 148, 154, 161, 169}},
        {"tencent", {44, 104, 137}},
        {"baidu", {112}},
        {"jinli", {109}},
        {"nubia", {120}},
        {"m4399", {123}},
        {"zhuoyi", {127}},
        {"samsung", {128}},
        {"sh2345", {139}},
        {"netease", {158}},
        {"bilibili", {173}},
        {"vesktest", {904}},
        {"game233", {165, 167}},
        // Neighbours of the listed channels, the debug and VIP test channels, unknown ids.
        {"default", {4, 12, 21, 22, 24, 100, 105, 106, 107, 108, 110, 111, 905, 0, -1, 99999}},
    };
    for (const auto& [entry, channels] : entries) {
        for (int32_t channel : channels) {
            m_platform.channel = channel;
            EXPECT_EQ(AppConfig::GetWechatAppId(), Setting("wechat." + entry + ".appId"))
                << channel;
            EXPECT_EQ(AppConfig::GetWechatAppSecret(), Setting("wechat." + entry + ".appSecret"))
                << channel;
        }
    }
}

TEST_F(AppConfigTest, ShanyanPairOnlyForTheTestChannel) {
    for (int32_t channel : {904, 905, 100}) {
        m_platform.channel = channel;
        std::string pair = channel == 904 ? "test" : "production";
        EXPECT_EQ(AppConfig::GetShanyanAppId(), Setting("shanyan." + pair + ".appId")) << channel;
        EXPECT_EQ(AppConfig::GetShanyanAppKey(), Setting("shanyan." + pair + ".appKey"));
    }
}

// The shipped development values have the forms the services expect, and no two WeChat entries
// share an app: a copied line would send one store's players to another store's app.
TEST_F(AppConfigTest, ShippedIdentifiersHaveTheirForms) {
    auto node = engine::Settings::Instance().GetNode("sdk.wechat");
    std::set<std::string> appIds;
    for (const char* entry :
         {"default", "uc",      "oppo",    "xiaomi",   "anzhi",    "huawei", "vivo",  "meizu",
          "coolpad", "lestore", "tencent", "baidu",    "jinli",    "nubia",  "m4399", "zhuoyi",
          "samsung", "sh2345",  "netease", "bilibili", "vesktest", "game233"}) {
        std::string appId = Setting(std::string("wechat.") + entry + ".appId");
        EXPECT_TRUE(std::regex_match(appId, std::regex("wx[0-9a-f]{16}"))) << entry;
        EXPECT_TRUE(std::regex_match(Setting(std::string("wechat.") + entry + ".appSecret"),
                                     std::regex("[0-9a-f]{32}")))
            << entry;
        appIds.insert(appId);
    }
    EXPECT_EQ(appIds.size(), 22u);
    EXPECT_TRUE(std::regex_match(Setting("shanyan.test.appId"), std::regex("[A-Za-z0-9]{8}")));
    EXPECT_TRUE(std::regex_match(Setting("shanyan.test.appKey"), std::regex("[A-Za-z0-9]{8}")));
    EXPECT_TRUE(std::regex_match(Setting("shanyan.production.appId"), std::regex("[0-9a-f]{12}")));
    EXPECT_TRUE(std::regex_match(Setting("shanyan.production.appKey"), std::regex("[0-9a-f]{8}")));
    EXPECT_TRUE(
        std::regex_match(AppConfig::GetAiHelpAppKey(), std::regex("QUANDRELINC_app_[0-9a-f]{32}")));
    EXPECT_EQ(AppConfig::GetAiHelpDomain().size(), 22u);
    EXPECT_TRUE(std::regex_match(
        AppConfig::GetAiHelpAppId(),
        std::regex(
            "QuandrelInc_platform_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_TRUE(std::regex_match(AppConfig::GetBuglyAppId(true), std::regex("[0-9a-f]{10}")));
    EXPECT_TRUE(std::regex_match(AppConfig::GetBuglyAppId(false), std::regex("[0-9a-f]{10}")));
    EXPECT_NE(AppConfig::GetBuglyAppId(true), AppConfig::GetBuglyAppId(false));
}

TEST_F(AppConfigTest, WithoutAnAndroidSideCrashReportsGoNowhere) {
    EXPECT_EQ(typeid(BuglyAgent::Instance()), typeid(BuglyAgent));
    CrashReport::InitCrashReport(AppConfig::GetBuglyAppId(false));
    CrashReport::SetUserId("player");
    CrashReport::Log(CrashReport::CRLogLevel::Error, "tag", "{0} {1}", {"only one"});
    CrashReport::SetAppChannel("100");
    CrashReport::SetAppVersion("2.9.14");
    EXPECT_EQ(CrashReport::uid, "player");
    EXPECT_EQ(CountLog(engine::LogType::Error), 0);
}

}  // namespace
