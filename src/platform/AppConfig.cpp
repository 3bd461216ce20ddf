#include "platform/AppConfig.h"

#include "engine/core/Settings.h"
#include "platform/Channels.h"
#include "platform/PlatformInterface.h"

#include <algorithm>
#include <initializer_list>

namespace {

struct WechatEntryRow {
    const char* entry;
    std::initializer_list<int32_t> channels;
};

// Which channels share which WeChat app; every channel not named here uses "default".
const WechatEntryRow kWechatEntries[] = {
    {"uc", {Quandrel::WANDOUJIA, Quandrel::UC}},
    {"oppo", {Quandrel::OPPO}},
    {"xiaomi", {Quandrel::XIAOMI}},
    {"anzhi", {Quandrel::ANZHI}},
    {"huawei", {Quandrel::HUAWEI}},
    {"vivo", {Quandrel::VIVO}},
    {"meizu", {Quandrel::MEIZU}},
    {"coolpad", {Quandrel::COOLPAD}},
    {"lestore",
     {Quandrel::LESTORE, Quandrel::YUNOS, Quandrel::AORAYYH, Quandrel::SMARTISAN,
      Quandrel::ZHONGXING, Quandrel::KOOBEE, Quandrel::MEITUSHOUJI, Quandrel::SUGAR,
      Quandrel::TOUTIAO, Quandrel::NOKIA}},
    {"tencent", {Quandrel::TENCENT, Quandrel::QQ_BROWSER, Quandrel::QQ_GUANJIA}},
    {"baidu", {Quandrel::BAIDU_SHOUJIZHUSHOU}},
    {"jinli", {Quandrel::JINLI}},
    {"nubia", {Quandrel::NUBIA}},
    {"m4399", {Quandrel::M4399}},
    {"zhuoyi", {Quandrel::ZHUOYI}},
    {"samsung", {Quandrel::SAMSUNG}},
    {"sh2345", {Quandrel::SH2345}},
    {"netease", {Quandrel::NETEASE}},
    {"bilibili", {Quandrel::BILIBILI}},
    {"vesktest", {Quandrel::VESKTEST}},
    {"game233", {Quandrel::GAME233, Quandrel::GAME233_UNION}},
};

// The settings name of the WeChat entry a channel uses.
const char* WechatEntry(int32_t channel) {
    for (const auto& row : kWechatEntries) {
        if (std::find(row.channels.begin(), row.channels.end(), channel) != row.channels.end())
            return row.entry;
    }
    return "default";
}

std::string Setting(const std::string& key) {
    return engine::Settings::Instance().GetString("sdk." + key);
}

std::string Wechat(const char* field) {
    return Setting(std::string("wechat.") +
                   WechatEntry(PlatformInterface::Instance().GetChannel()) + "." + field);
}

std::string Shanyan(const char* field) {
    bool test = PlatformInterface::Instance().GetChannel() == Quandrel::VESKTEST;
    return Setting(std::string("shanyan.") + (test ? "test." : "production.") + field);
}

}  // namespace

std::string AppConfig::GetWechatAppId() {
    return Wechat("appId");
}

std::string AppConfig::GetWechatAppSecret() {
    return Wechat("appSecret");
}

std::string AppConfig::GetShanyanAppId() {
    return Shanyan("appId");
}

std::string AppConfig::GetShanyanAppKey() {
    return Shanyan("appKey");
}

std::string AppConfig::GetAiHelpAppKey() {
    return Setting("aihelp.appKey");
}

std::string AppConfig::GetAiHelpDomain() {
    return Setting("aihelp.domain");
}

std::string AppConfig::GetAiHelpAppId() {
    return Setting("aihelp.appId");
}

std::string AppConfig::GetBuglyAppId(bool testMode) {
    return Setting(testMode ? "bugly.testAppId" : "bugly.appId");
}
