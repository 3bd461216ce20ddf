#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "platform/Channels.h"
#include "platform/PlatformInterface.h"
#include "support/EngineTest.h"
#include "support/TempSettings.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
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

// Where a channel stands in the table; the table's size when it is not there.
size_t PositionOf(std::string_view name) {
    const auto& members = Quandrel::ChannelMembers;
    return std::find_if(members.begin(), members.end(),
                        [name](const auto& member) { return member.first == name; }) -
           members.begin();
}

// The list is written once, in Channels.h; these checks hold it to what builds rely on.
TEST(QuandrelChannels, TableHoldsEveryMemberOnceInDeclarationOrder) {
    const auto& members = Quandrel::ChannelMembers;
    static_assert(std::is_same_v<decltype(Quandrel::ChannelMembers),
                                 const std::array<std::pair<std::string_view, int32_t>, 156>>);

    std::set<std::string_view> names;
    for (const auto& [name, value] : members)
        EXPECT_TRUE(names.insert(name).second) << "listed twice: " << name;

    const std::pair<std::string_view, int32_t> known[] = {
        {"APPSTORE", 4},      {"QIHOO", 21},     {"QDP", 100},
        {"TENCENT_ML2", 924}, {"OPPO91", 25091}, {"DEBUG_IOS_ABROAD", 600004},
    };
    for (const auto& [name, value] : known) {
        size_t at = PositionOf(name);
        ASSERT_LT(at, members.size()) << name;
        EXPECT_EQ(members[at].second, value) << name;
    }
    EXPECT_EQ(PositionOf("APPSTORE"), 0u);
    EXPECT_EQ(PositionOf("DEBUG_IOS_ABROAD"), members.size() - 1);

    // Declaration order, not value order: TENCENT_ML2 (924) stands between TENCENT_ML (911)
    // and ANZHI_TEST (913).
    EXPECT_EQ(PositionOf("TENCENT_ML2"), PositionOf("TENCENT_ML") + 1);
    EXPECT_EQ(PositionOf("ANZHI_TEST"), PositionOf("TENCENT_ML2") + 1);

    // Members compare as plain integers, as host code uses them.
    static_assert(Quandrel::Channels::QIHOO == 21 && Quandrel::TENCENT_ML2 == 924);
    static_assert(Quandrel::DEBUG_IOS_ABROAD == 600004);
}

}  // namespace
