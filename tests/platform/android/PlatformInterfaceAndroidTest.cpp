#include "engine/core/Application.h"
#include "engine/core/Settings.h"
#include "engine/java/Error.h"
#include "engine/lua/Lua.h"
#include "host/PathHelper.h"
#include "platform/AppConfig.h"
#include "platform/CertificationClient.h"
#include "platform/PlatformInterfaceAndroid.h"
#include "platform/lua_platform.h"
#include "support/JavaLeakOptions.h"
#include "support/StandInAndroid.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kUtil = "com.quandrel.plinth.utils.AndroidUtil";
constexpr const char* kMiit = "com.quandrel.plinth.third.msa.MiitHelper";
const std::string kMetaValue = std::string(kUtil) + ".getMetaValue";

std::string Util(const std::string& call) {
    return std::string(kUtil) + "." + call;
}

class PlatformInterfaceAndroidTest : public testing_support::StandInAndroidTest {
protected:
    // A platform service whose manifest names `channel` (nullopt: no entry at all).
    static std::unique_ptr<PlatformInterfaceAndroid> OnChannel(std::optional<std::string> channel) {
        if (channel)
            Answer(kMetaValue, *channel);
        else
            AnswerNull(kMetaValue);
        return std::make_unique<PlatformInterfaceAndroid>();
    }
    static std::unique_ptr<PlatformInterfaceAndroid> OnChannel(int32_t channel) {
        return OnChannel(std::to_string(channel));
    }
};

TEST_F(PlatformInterfaceAndroidTest, TextQueriesReachTheirJavaMethodsAndAnswerUnchanged) {
    using Query = std::string (PlatformInterface::*)();
    struct Row {
        Query query;
        std::string call;  // what the test answers for
        std::string recorded;
    };
    const std::vector<Row> rows = {
        {&PlatformInterface::GetOSVersion, Util("getOSVersion"), Util("getOSVersion()")},
        {&PlatformInterface::GetStringFromClipboard, Util("getClipboardValue"),
         Util("getClipboardValue()")},
        {&PlatformInterface::GetManufacture, Util("getManufacture"), Util("getManufacture()")},
        {&PlatformInterface::GetOAID, std::string(kMiit) + ".getOAID",
         std::string(kMiit) + ".getOAID()"},
        {&PlatformInterface::GetVAID, std::string(kMiit) + ".getVAID",
         std::string(kMiit) + ".getVAID()"},
        {&PlatformInterface::GetAAID, std::string(kMiit) + ".getAAID",
         std::string(kMiit) + ".getAAID()"},
        {&PlatformInterface::GetIMEI, Util("getIMEI"), Util("getIMEI(activity)")},
        {&PlatformInterface::GetMacInfo, Util("getMacAddress"), Util("getMacAddress(activity)")},
        {&PlatformInterface::GetApkSignature, Util("getCertificateFingerprint"),
         Util("getCertificateFingerprint(activity)")},
        {&PlatformInterface::GetPackageName, "android.app.Activity.getPackageName",
         "android.app.Activity.getPackageName()"},
    };
    PlatformInterfaceAndroid platform;
    for (const auto& row : rows) {
        // Text beyond ASCII and the BMP comes back exactly as Java gave it.
        Answer(row.call, "答 " + row.call + " \xF0\x9F\x98\x80");
        size_t mark = Mark();
        EXPECT_EQ((platform.*row.query)(), "答 " + row.call + " \xF0\x9F\x98\x80");
        EXPECT_THAT(CallsSince(mark), ElementsAre(row.recorded));
        // A null String is the empty answer.
        AnswerNull(row.call);
        EXPECT_EQ((platform.*row.query)(), "") << row.recorded;
    }
}

TEST_F(PlatformInterfaceAndroidTest, OtherCallsPassTheirArgumentsInOrderAndTypedResultsBack) {
    PlatformInterfaceAndroid platform;
    Answer(Util("getCpuTime"), "17000000001");  // beyond 32 bits
    Answer(Util("hasNotch"), "true");
    Answer(Util("isAppInstalled"), "true");
    Answer(Util("installApk"), "true");
    Answer(Util("hasSdkExit"), "true");
    Answer(Util("getBuildVersionCode"), "2147483647");
    size_t mark = Mark();

    EXPECT_EQ(platform.GetCpuTime(), 17000000001);
    EXPECT_TRUE(platform.HasNotch());
    EXPECT_EQ(platform.GetNotchWidth(), 40.0f);
    EXPECT_TRUE(platform.IsAppInstalled("com.tencent.mm"));
    EXPECT_TRUE(platform.InstallApk("/data/update.apk"));
    EXPECT_TRUE(platform.HasSdkExit());
    EXPECT_EQ(platform.GetBuildVersionCode(), 2147483647);
    platform.SetString2Clipboard("复制的 text");
    platform.ExitGame();
    platform.RegisterNotification("{\"uid\":\"0\"}");
    EXPECT_EQ(CountLog(engine::LogType::Info, "--->RegisterNotification ######"), 1);
    EXPECT_THAT(
        CallsSince(mark),
        ElementsAre(Util("getCpuTime()"), Util("hasNotch(activity)"), Util("hasNotch(activity)"),
                    Util("isAppInstalled(activity, com.tencent.mm)"),
                    Util("installApk(activity, /data/update.apk)"), Util("hasSdkExit()"),
                    Util("getBuildVersionCode()"), Util("setClipboardValue(activity, 复制的 text)"),
                    Util("quit()"), Util("registerNotification(activity, {\"uid\":\"0\"})")));
    // The stand-in keeps what was copied, as a device's clipboard does.
    EXPECT_EQ(platform.GetStringFromClipboard(), "复制的 text");
}

TEST_F(PlatformInterfaceAndroidTest, WhatStaysOnThisSideAsksNothing) {
    PlatformInterfaceAndroid platform;
    PlatformInterface base;
    size_t mark = Mark();
    EXPECT_EQ(platform.GetOSName(), "Android");
    EXPECT_EQ(platform.GetLocale(), "zh_CN");
    EXPECT_EQ(platform.GetDeviceModel(), base.GetDeviceModel());
    EXPECT_EQ(platform.GetAndroidDeviceID(), base.GetAndroidDeviceID());
    EXPECT_EQ(platform.GetAdvertisingIdentifier(), "");
    EXPECT_EQ(platform.GetMCC(), "");
    EXPECT_EQ(platform.GetUserAgreementsUrl(), base.GetUserAgreementsUrl());
    platform.OpenAppReviewPage();
    platform.OpenAppSettings();
    platform.OpenStorePageInApp("123");
    EXPECT_THAT(CallsSince(mark), IsEmpty());
}

TEST_F(PlatformInterfaceAndroidTest, JavaFailuresReachTheCallerWithTheirMessage) {
    PlatformInterfaceAndroid platform;
    const std::vector<std::pair<std::string, std::function<void()>>> rows = {
        {Util("getIMEI"), [&] { platform.GetIMEI(); }},
        {Util("hasNotch"), [&] { platform.HasNotch(); }},
        {Util("getCpuTime"), [&] { platform.GetCpuTime(); }},
        {Util("quit"), [&] { platform.ExitGame(); }},
        {Util("openApp"), [&] { platform.OpenThirdApp("com.example.app"); }},
        {std::string(kMiit) + ".getOAID", [&] { platform.GetOAID(); }},
    };
    for (const auto& [call, run] : rows) {
        Fail(call, "denied by " + call);
        try {
            run();
            ADD_FAILURE() << call << " did not fail";
        } catch (const engine::java::Error& e) {
            EXPECT_EQ(e.javaClass(), "java.lang.IllegalStateException") << call;
            EXPECT_EQ(e.message(), "denied by " + call);
        }
    }
}

TEST_F(PlatformInterfaceAndroidTest, ChannelIsReadOnceFromTheManifest) {
    auto platform = OnChannel("28");
    EXPECT_EQ(platform->GetChannel(), 28);
    Answer(kMetaValue, "29");  // never asked again
    EXPECT_EQ(platform->GetChannel(), 28);
    EXPECT_THAT(CallsSince(), ElementsAre(Util("getMetaValue(activity, qd.channel)")));
    // The stand-in's own manifest says 100.
    Recorder().CallStatic("clear");
    EXPECT_EQ(PlatformInterfaceAndroid().GetChannel(), 100);
}

TEST_F(PlatformInterfaceAndroidTest, AnUnusableChannelIsLoggedOnceAndAnswersTheUnknownChannel) {
    struct Row {
        std::optional<std::string> text;
        int32_t channel;
    };
    const std::vector<Row> rows = {
        {" 904\n", 904}, {"+21", 21}, {"-5", -5},        {std::nullopt, 0}, {"", 0},
        {"abc", 0},      {"12x", 0},  {"2147483648", 0}, {"0x1c", 0},       {"1.5", 0},
    };
    for (const auto& row : rows) {
        auto platform = OnChannel(row.text);
        size_t mark = Mark();
        int before = CountLog(engine::LogType::Error, "GetChannel");
        EXPECT_EQ(platform->GetChannel(), row.channel) << row.text.value_or("(missing)");
        EXPECT_EQ(platform->GetChannel(), row.channel);
        bool usable = row.channel != PlatformInterfaceAndroid::UNKNOWN_CHANNEL;
        // An unusable entry is asked for again, but logged only once.
        EXPECT_EQ(CallsSince(mark).size(), usable ? 1u : 2u);
        EXPECT_EQ(CountLog(engine::LogType::Error, "GetChannel") - before, usable ? 0 : 1);
    }
    EXPECT_EQ(CountLog(engine::LogType::Error, "qd.channel is missing"), 1);
    EXPECT_EQ(CountLog(engine::LogType::Error, "is not a decimal number: \"abc\""), 1);

    // A failing read is no different to the callers; the log says why.
    Fail(kMetaValue, "no manifest");
    PlatformInterfaceAndroid failing;
    EXPECT_EQ(failing.GetChannel(), 0);
    EXPECT_EQ(CountLog(engine::LogType::Error,
                       "cannot be read: java.lang.IllegalStateException: no manifest"),
              1);
}

TEST_F(PlatformInterfaceAndroidTest, PrivacyPageByChannel) {
    const std::vector<std::pair<int32_t, std::string>> rows = {
        {12, "privacy2_mm.html"},          {21, "privacy2_qihoo.html"},
        {23, "privacy2_jiuyou.html"},      {30, "privacy2_jiuyou.html"},
        {25, "privacy2_oppo.html"},        {26, "privacy2_xiaomi.html"},
        {28, "privacy2_huawei.html"},      {29, "privacy2_vivo.html"},
        {38, "privacy2_meizu.html"},       {41, "privacy2_lenovo.html"},
        {44, "privacy2_yingyongbao.html"}, {109, "privacy2_jinli.html"},
        {112, "privacy2_baidu.html"},      {123, "privacy_4399.html"},
        {128, "privacy2_samsung.html"},    {158, "privacy2_wangyi.html"},
        {165, "privacy_233.html"},         {173, "privacy_bilibili.html"},
        {22, "privacy_new.html"},          {24, "privacy_new.html"},
        {27, "privacy_new.html"},          {100, "privacy_new.html"},
        {904, "privacy_new.html"},         {77777, "privacy_new.html"},
    };
    const std::string host = engine::Settings::Instance().GetString("hosts.policy");
    for (const auto& [channel, page] : rows)
        EXPECT_EQ(OnChannel(channel)->GetPrivacyUrl(), host + "/package/vesk/policy/" + page)
            << channel;
}

struct RecordingCertificationClient : CertificationClient {
    std::vector<std::string> requests;
    void GetCertInfo(const std::string& request) override { requests.push_back("get " + request); }
    void CheckCertInfo(const std::string& request) override {
        requests.push_back("check " + request);
    }
};

TEST_F(PlatformInterfaceAndroidTest, CertificationRequestsByStore) {
    struct Row {
        int32_t channel;
        bool supported;
        std::string store;
        std::string check;  // "" when nothing is checked
    };
    const std::vector<Row> rows = {
        {21, true, "qihoo", ""},
        {25, true, "oppo", ""},
        {26, true, "xiaominet", ""},
        {28, true, "huawei", R"({"platform":"huawei","not_to_certification":false,"data":{}})"},
        {29, true, "vivo", ""},
        {109, true, "jinli", R"({"platform":"jinli","data":{}})"},
        {112, true, "baidu", ""},
        {123, true, "m4399", ""},
        {22, false, "", ""},
        {100, false, "", ""},
        {105, false, "", ""},
    };
    for (const auto& row : rows) {
        auto platform = OnChannel(row.channel);
        RecordingCertificationClient client;
        platform->SetCertificationClient(&client);
        EXPECT_EQ(platform->SupportCertification(), row.supported) << row.channel;
        platform->GetCertificationInfo();
        platform->CheckCertification();
        std::vector<std::string> expected = {"get {\"platform\":\"" + row.store +
                                             "\", \"data\":{}}"};
        if (!row.check.empty())
            expected.push_back("check " + row.check);
        EXPECT_EQ(client.requests, expected) << row.channel;
    }
    // Before the purchase client exists a request is logged and dropped.
    auto platform = OnChannel(28);
    platform->GetCertificationInfo();
    platform->CheckCertification();
    EXPECT_EQ(CountLog(engine::LogType::Warning, "no purchase client"), 2);
}

TEST_F(PlatformInterfaceAndroidTest, OpenThirdAppOpensWebAddressesInTheBrowserAndTheRestAsApps) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"https://example.com/page?q=1", "openUrl"},
        {"http://example.com", "openUrl"},
        {"HTTPS://Example.com/", "openUrl"},
        {"com.tencent.mm", "openApp"},
        {"weixin://dl/business", "openApp"},
        {"ftp://example.com/", "openApp"},
        {"http://", "openApp"},
        {"https:///path", "openApp"},
        {"http:example.com", "openApp"},
        {"https://exa mple.com", "openApp"},
        {"", "openApp"},
    };
    PlatformInterfaceAndroid platform;
    for (const auto& [target, method] : rows) {
        size_t mark = Mark();
        platform.OpenThirdApp(target);
        EXPECT_THAT(CallsSince(mark), ElementsAre(Util(method + "(activity, " + target + ")")));
    }
}

TEST_F(PlatformInterfaceAndroidTest, DataPathIsTheActivitysFilesDirectory) {
    const std::string getFilesDir = "android.app.Activity.getFilesDir";
    PlatformInterfaceAndroid platform;
    EXPECT_EQ(platform.GetDataPath(), java_test::FilesDirectory());
    Answer(getFilesDir, "/data/user/0/com.vesk.demo/files/");
    EXPECT_EQ(platform.GetDataPath(), "/data/user/0/com.vesk.demo/files");
    // No files directory (storage not mounted yet): the engine's own directory.
    AnswerNull(getFilesDir);
    EXPECT_EQ(platform.GetDataPath(), PlatformInterface().GetDataPath());
}

TEST_F(PlatformInterfaceAndroidTest, TheProcessInstanceIsTheAndroidOneAndServesTheHostAndScripts) {
    PlatformInterface& instance = PlatformInterface::Instance();
    ASSERT_NE(dynamic_cast<PlatformInterfaceAndroid*>(&instance), nullptr);
    EXPECT_EQ(PathHelper::GetWritablePath(), java_test::FilesDirectory() + "/");

    lua::State state;
    RegisterPlatformApi(state);
    auto result = state.Run<std::string>(R"(
        local p = Plinth.PlatformInterface.Instance
        return p:GetOSName() .. " " .. p:GetChannel() .. " " .. p:GetOSVersion())",
                                         "test");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value, "Android 100 13");
    // Lua holds the instance without owning it.
    state.CollectGarbage();
    EXPECT_EQ(&PlatformInterface::Instance(), &instance);
}

TEST_F(PlatformInterfaceAndroidTest, IdentifiersTakeTheirDefaultsWhenTheManifestNamesNoChannel) {
    // The process instance has read its channel already; a fresh one stands in for a device
    // whose manifest lacks the entry.
    auto platform = OnChannel(std::nullopt);
    PlatformInterface* previous = PlatformInterface::ReplaceInstanceForTesting(platform.get());
    const auto& settings = engine::Settings::Instance();
    EXPECT_EQ(AppConfig::GetWechatAppId(), settings.GetString("sdk.wechat.default.appId"));
    EXPECT_EQ(AppConfig::GetShanyanAppId(), settings.GetString("sdk.shanyan.production.appId"));
    EXPECT_EQ(CountLog(engine::LogType::Error, "GetChannel"), 1);
    PlatformInterface::ReplaceInstanceForTesting(previous);
}

}  // namespace
