#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "platform/Channels.h"
#include "platform/PlatformInterface.h"
#include "support/EngineTest.h"
#include "support/TempSettings.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using StringQuery = std::string (PlatformInterface::*)();

class PlatformInterfaceTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Nothing in the base may reach the desktop's browser; record instead.
        engine::Application::SetUrlOpener(
            [this](const std::string& url) { m_opened.push_back(url); });
    }
    PlatformInterface m_platform;
    std::vector<std::string> m_opened;
};

TEST_F(PlatformInterfaceTest, WithoutAnAndroidSideEveryAnswerIsNeutral) {
    EXPECT_EQ(m_platform.GetChannel(), 100);
    EXPECT_EQ(m_platform.GetChannel(), Quandrel::QDP);
    EXPECT_EQ(m_platform.GetLocale(), "zh_CN");
    EXPECT_FALSE(m_platform.HasNotch());
    EXPECT_EQ(m_platform.GetNotchWidth(), 0.0f);
    EXPECT_EQ(m_platform.GetBuildVersionCode(), 0);

    const std::vector<std::pair<const char*, StringQuery>> empty = {
        {"GetStringFromClipboard", &PlatformInterface::GetStringFromClipboard},
        {"GetManufacture", &PlatformInterface::GetManufacture},
        {"GetAdvertisingIdentifier", &PlatformInterface::GetAdvertisingIdentifier},
        {"GetOpenUDID", &PlatformInterface::GetOpenUDID},
        {"GetOAID", &PlatformInterface::GetOAID},
        {"GetVAID", &PlatformInterface::GetVAID},
        {"GetAAID", &PlatformInterface::GetAAID},
        {"GetIMEI", &PlatformInterface::GetIMEI},
        {"GetMacInfo", &PlatformInterface::GetMacInfo},
        {"GetApkSignature", &PlatformInterface::GetApkSignature},
        {"GetPackageName", &PlatformInterface::GetPackageName},
        {"GetMCC", &PlatformInterface::GetMCC},
        {"GetMNC", &PlatformInterface::GetMNC},
    };
    m_platform.SetString2Clipboard("copied");  // nowhere to put it: the clipboard stays empty
    for (const auto& [name, query] : empty)
        EXPECT_EQ((m_platform.*query)(), "") << name;

    EXPECT_FALSE(m_platform.IsAppInstalled("com.example.app"));
    EXPECT_FALSE(m_platform.InstallApk(engine::Application::persistentDataPath() + "/update.apk"));
    EXPECT_FALSE(m_platform.SupportCertification());
    EXPECT_FALSE(m_platform.HasSdkExit());

    // The requests to act do nothing here, and never open a page.
    m_platform.OpenThirdApp("https://example.com/");
    m_platform.OpenThirdApp("com.example.app");
    m_platform.OpenAppReviewPage();
    m_platform.OpenAppSettings();
    m_platform.OpenStorePageInApp("12345");
    m_platform.RegisterNotification("{}");
    m_platform.GetCertificationInfo();
    m_platform.CheckCertification();
    m_platform.ExitGame();
    EXPECT_TRUE(m_opened.empty());
    EXPECT_FALSE(engine::Application::isQuitRequested());
}

TEST_F(PlatformInterfaceTest, TheDesktopDescribesItself) {
    EXPECT_FALSE(m_platform.GetOSName().empty());
    EXPECT_EQ(m_platform.GetOSVersion(), m_platform.GetOSName());
    EXPECT_FALSE(m_platform.GetDeviceModel().empty());

    // One stable identifier for both questions, never the raw machine id.
    std::string id = m_platform.GetVendorID();
    EXPECT_EQ(m_platform.GetAndroidDeviceID(), id);
    EXPECT_EQ(m_platform.GetVendorID(), id);
    std::string machineId;
    std::getline(std::ifstream("/etc/machine-id"), machineId);
    if (!machineId.empty()) {
        EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{32}"));
        EXPECT_EQ(id.find(machineId), std::string::npos);
    }
}

TEST_F(PlatformInterfaceTest, NotchWidthFollowsTheOverridingHasNotch) {
    struct Notched : PlatformInterface {
        bool HasNotch() override { return true; }
    } notched;
    EXPECT_EQ(notched.GetNotchWidth(), 40.0f);
}

TEST_F(PlatformInterfaceTest, GenerateUUIDGivesNewVersion4Ids) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = m_platform.GenerateUUID();
        ASSERT_THAT(id, ::testing::MatchesRegex(
                            "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}

TEST_F(PlatformInterfaceTest, CpuTimeIsWholeSecondsSinceTheUnixEpoch) {
    using namespace std::chrono;
    auto before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    int64_t value = m_platform.GetCpuTime();
    auto after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(value, before);
    EXPECT_LE(value, after);
}

TEST_F(PlatformInterfaceTest, DataPathIsThePersistentDataDirectoryAndInstanceIsOne) {
    EXPECT_EQ(m_platform.GetDataPath(), engine::Application::persistentDataPath());
    EXPECT_NE(m_platform.GetDataPath().back(), '/');
    EXPECT_EQ(&PlatformInterface::Instance(), &PlatformInterface::Instance());
    PlatformInterface& instance = PlatformInterface::Instance();
    EXPECT_EQ(typeid(instance), typeid(PlatformInterface));  // no Android side here
}

TEST(PlatformInterfaceDataPath, ATrailingSeparatorIsNotHandedOut) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/";
    engine::World world(engine::World::Config{dir});
    EXPECT_EQ(PlatformInterface().GetDataPath() + "/", dir);
}

TEST_F(PlatformInterfaceTest, PolicyPagesLiveOnThePolicyHostOfTheSettings) {
    struct Case {
        const char* host;
        const char* base;
    };
    for (const Case& c : {Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                          Case{"https://policy.example.com/", "https://policy.example.com"},
                          Case{"policy.example.com", "https://policy.example.com"}}) {
        SCOPED_TRACE(c.host);
        testing_support::TempSettings file(std::string(R"({"hosts": {"policy": ")") + c.host +
                                           R"("}})");
        testing_support::ProcessSettingsOverride use(file.path());
        std::string pages = std::string(c.base) + "/package/vesk/policy/";
        EXPECT_EQ(m_platform.GetPrivacyUrl(), pages + "privacy_new.html");
        EXPECT_EQ(m_platform.GetUserAgreementsUrl(), pages + "useragreement_new.html");
        EXPECT_EQ(m_platform.GetChildPrivacryUrl(), pages + "childrenprivacypolicy_new.html");
    }
}

// The members as they are listed for the channel enumeration, in declaration order.
constexpr const char* kExpectedChannels =
    "APPSTORE 4, DIANXIN_INSIDE 11, MOBILEMARKET 12, WOSTORE 13, GAMEBASE 14, WOPLUS 16, QIHOO 21, "
    "BAIDU_91 22, WANDOUJIA 23, BAIDU_DK 24, OPPO 25, XIAOMI 26, ANZHI 27, HUAWEI 28, VIVO 29, UC "
    "30, "
    "SOGOU_SHOUJIZHUSHOU 31, SOGOU_SHURUFA 32, SOGOU_LIULANQI 33, SOGOU_SOUSUO 34, "
    "SOGOU_YINGYONGSHICHANG 35, SOGOU_YOUXIDATING 36, YINGYONGHUI 37, MEIZU 38, COOLPAD 39, "
    "HONGLONGGUO 40, LESTORE 41, LEGAMECENTER 42, OFFICIAL_JINLI 43, TENCENT 44, ZHIJIAN 45, "
    "YOUKU 46, TIANYU 47, ANDROID_MARKET 48, WEIBO 49, MUMAYI 50, GOOGLEPLAY 60, IOS_GLOBAL 61, "
    "QDP 100, OPERA 101, TENCENT_370 102, BAIDU_TIEBA 103, QQ_BROWSER 104, QQ_HUAWEI_GAME 105, "
    "QQ_HUAWEI_MARKET 106, QQ_JINSHAN 107, KUGOU 108, JINLI 109, WEIXIAZAI 110, JJGAME 111, "
    "BAIDU_SHOUJIZHUSHOU 112, QQ_VIDEO 113, QQ_TMSJ 114, QQ_TMSI 115, QQ_TMSH 116, QQ_TMSG 117, "
    "PP 118, WEIMI 119, NUBIA 120, TMGP_OLD 121, TMGP 122, M4399 123, IQIYI 124, YUNOS 125, "
    "AORAYYH 126, ZHUOYI 127, SAMSUNG 128, LETV 129, OPPO2 130, HULAI_YUNYINGSHANG 131, ANZHI2 "
    "132, "
    "ZHANGZHONG 133, QIANDONG 134, SMARTISAN 135, YIFENG 136, QQ_GUANJIA 137, ZHONGXING 138, "
    "SH2345 139, ADUPS 140, CCPLAY 141, QQ_HUAWEI 142, WAWAGAME 143, KOOBEE 144, ANQU 145, MEITU "
    "146, "
    "DIANYOU 147, MEITUSHOUJI 148, APPCHINA 149, DOOV 150, ALIGAME 151, TTGAME 152, GREENORANGE "
    "153, "
    "SUGAR 154, HIMETOO 155, CHANYOU 156, WIFIKEY 157, NETEASE 158, KOZNAK 159, MEITU_BROWSER 160, "
    "TOUTIAO 161, TAPTAP 162, M3839 163, QUANDREL 164, GAME233 165, QUTOUTIAO 166, GAME233_UNION "
    "167, "
    "ZXBWL 168, NOKIA 169, SH2345CPS 170, BLUESTACKS 171, GAME233_TEST 172, BILIBILI 173, "
    "HAOWANBA 174, YIWAN 175, CAIJI 176, MOBILEMARKETBB 177, MOBILEMARKETBP 178, HUAWEI_INTOUCH "
    "500, "
    "AMAZON 501, NINEGAME 502, ALI_GOOGLE 503, OPPO_OVERSEA 504, SAMSUNG_GALAXY 506, "
    "XIAOMI_OVERSEA 507, ONESTORE 508, HUAWEI_OVERSEA 509, VIVO_OVERSEA 510, ZTETEST 900, "
    "ZTETEST2 901, ZTETEST3 902, ANZHI91FW 903, VESKTEST 904, VESKTESTVIP 905, DRAVETEST 906, "
    "ANZHI91 910, TENCENT_ML 911, TENCENT_ML2 924, ANZHI_TEST 913, ANZHI_BDPZ 914, ML 915, "
    "LANGANG_CDN 916, SEM 917, HUAWEI_ML 918, OPPO_ML 919, LANGANG_MLA 920, LANGANG_MLB 921, "
    "HOMEBOARD_A 922, HOMEBOARD_B 923, LANGANG_DOUYIN 925, ZORBLIKS 999, OPPO91 25091, "
    "VIVO91 29091, DEBUG_ANDROID_CHINA 600001, DEBUG_ANDROID_ABROAD 600002, DEBUG_IOS_CHINA "
    "600003, "
    "DEBUG_IOS_ABROAD 600004";

TEST(QuandrelChannels, TableHoldsEveryMemberInDeclarationOrder) {
    std::vector<std::pair<std::string, int32_t>> expected;
    std::string list = kExpectedChannels;
    size_t start = 0;
    while (start < list.size()) {
        size_t comma = list.find(", ", start);
        std::string item =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t space = item.rfind(' ');
        expected.emplace_back(item.substr(0, space), std::stoi(item.substr(space + 1)));
        start = comma == std::string::npos ? list.size() : comma + 2;
    }
    ASSERT_EQ(expected.size(), 156u);
    ASSERT_EQ(Quandrel::ChannelMembers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Quandrel::ChannelMembers[i].first, expected[i].first) << "member " << i;
        EXPECT_EQ(Quandrel::ChannelMembers[i].second, expected[i].second) << expected[i].first;
    }
    // Members compare as plain integers, as host code uses them.
    static_assert(Quandrel::Channels::QIHOO == 21 && Quandrel::TENCENT_ML2 == 924);
    static_assert(Quandrel::DEBUG_IOS_ABROAD == 600004);
}

}  // namespace
