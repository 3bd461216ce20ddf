// The platform services as the scripts see them.
#include "platform/lua_platform.h"

#include "engine/lua/Lua.h"
#include "platform/AiHelpManager.h"
#include "platform/AppConfig.h"
#include "platform/Channels.h"
#include "platform/CrashReport.h"
#include "platform/PlatformInterface.h"

#include <optional>
#include <string>
#include <vector>

namespace {

void RegisterIdentifiers(lua::State& state) {
    // The app secret and the Shanyan key are reachable here on purpose: the scripts may need
    // them, as the host's own code does not.
    state.Class<AppConfig>("AppConfig")
        .Static("GetWechatAppId", &AppConfig::GetWechatAppId)
        .Static("GetWechatAppSecret", &AppConfig::GetWechatAppSecret)
        .Static("GetShanyanAppId", &AppConfig::GetShanyanAppId)
        .Static("GetShanyanAppKey", &AppConfig::GetShanyanAppKey)
        .Static("GetAiHelpAppKey", &AppConfig::GetAiHelpAppKey)
        .Static("GetAiHelpDomain", &AppConfig::GetAiHelpDomain)
        .Static("GetAiHelpAppId", &AppConfig::GetAiHelpAppId)
        .Static("GetBuglyAppId", &AppConfig::GetBuglyAppId, {"testMode"});
}

void RegisterCrashReport(lua::State& state) {
    using C = CrashReport;
    using Level = CrashReport::CRLogLevel;
    using Values = std::optional<std::vector<std::string>>;
    state.Class<C>("Plinth.CrashReport")
        .Static("InitCrashReport", [](const std::string& appId) { C::InitCrashReport(appId); },
                {"appId"})
        .Static("InitCrashReport",
                [](const std::string& appId, bool debug) { C::InitCrashReport(appId, debug); },
                {"appId", "debug"})
        .Static("InitCrashReport",
                [](const std::string& appId, bool debug, Level level) {
                    C::InitCrashReport(appId, debug, level);
                },
                {"appId", "debug", "level"})
        .Static("SetUserId", &C::SetUserId, {"userId"})
        // A nil format sends nothing; nil values are none.
        .Static("Log",
                [](Level level, const std::optional<std::string>& tag,
                   const std::optional<std::string>& format, const Values& values) {
                    if (format)
                        C::Log(level, tag.value_or(std::string()), *format,
                               values.value_or(std::vector<std::string>()));
                },
                {"level", "tag", "format", "values"})
        .Static("SetAppChannel", &C::SetAppChannel, {"channel"})
        .Static("SetAppVersion", &C::SetAppVersion, {"version"})
        .StaticProperty("uid", [] { return C::uid; });
    state.Enum("Plinth.CrashReport.CRLogLevel")
        .Value("Off", Level::Off)
        .Value("Error", Level::Error)
        .Value("Warning", Level::Warning)
        .Value("Info", Level::Info)
        .Value("Debug", Level::Debug)
        .Value("Verbose", Level::Verbose);
}

// The manager lives until the process ends; the relay initialises it, so scripts only ask and
// show.
void RegisterCustomerService(lua::State& state) {
    using A = Plinth::AiHelpManager;
    state.Class<A>("Plinth.AiHelpManager", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &A::Instance(); })
        .Method("IsInited", &A::IsInited)
        .Method("Show", &A::Show, {"uid", "userName", "tags", "customData", "vip"});
}

}  // namespace

void RegisterPlatformApi(lua::State& state) {
    using P = PlatformInterface;
    // The service lives until the process ends: Lua holds it without ownership. Scripts reach it
    // under its namespace only, as Plinth.PlatformInterface.
    state.Class<P>("Plinth.PlatformInterface", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &PlatformInterface::Instance(); })
        .Method("GetChannel", &P::GetChannel)
        .Method("GetOSName", &P::GetOSName)
        .Method("GetOSVersion", &P::GetOSVersion)
        .Method("GetDeviceModel", &P::GetDeviceModel)
        .Method("GenerateUUID", &P::GenerateUUID)
        .Method("GetStringFromClipboard", &P::GetStringFromClipboard)
        .Method("GetManufacture", &P::GetManufacture)
        .Method("SetString2Clipboard", &P::SetString2Clipboard, {"text"})
        .Method("GetCpuTime", &P::GetCpuTime)
        .Method("HasNotch", &P::HasNotch)
        .Method("OpenAppReviewPage", &P::OpenAppReviewPage)
        .Method("IsAppInstalled", &P::IsAppInstalled, {"target"})
        .Method("InstallApk", &P::InstallApk, {"apkPath"})
        .Method("GetNotchWidth", &P::GetNotchWidth)
        .Method("GetAdvertisingIdentifier", &P::GetAdvertisingIdentifier)
        .Method("GetVendorID", &P::GetVendorID)
        .Method("GetOpenUDID", &P::GetOpenUDID)
        .Method("OpenAppSettings", &P::OpenAppSettings)
        .Method("OpenStorePageInApp", &P::OpenStorePageInApp, {"appId"})
        .Method("GetAndroidDeviceID", &P::GetAndroidDeviceID)
        .Method("GetOAID", &P::GetOAID)
        .Method("GetVAID", &P::GetVAID)
        .Method("GetAAID", &P::GetAAID)
        .Method("GetIMEI", &P::GetIMEI)
        .Method("GetMacInfo", &P::GetMacInfo)
        .Method("GetApkSignature", &P::GetApkSignature)
        .Method("GetPackageName", &P::GetPackageName)
        .Method("SupportCertification", &P::SupportCertification)
        .Method("GetLocale", &P::GetLocale)
        .Method("OpenThirdApp", &P::OpenThirdApp, {"target"})
        .Method("GetPrivacyUrl", &P::GetPrivacyUrl)
        .Method("GetUserAgreementsUrl", &P::GetUserAgreementsUrl)
        .Method("GetChildPrivacryUrl", &P::GetChildPrivacryUrl)
        .Method("HasSdkExit", &P::HasSdkExit)
        .Method("ExitGame", &P::ExitGame)
        .Method("GetCertificationInfo", &P::GetCertificationInfo)
        .Method("CheckCertification", &P::CheckCertification)
        .Method("RegisterNotification", &P::RegisterNotification, {"notificationData"})
        .Method("GetMCC", &P::GetMCC)
        .Method("GetMNC", &P::GetMNC)
        .Method("GetDataPath", &P::GetDataPath)
        .Method("GetBuildVersionCode", &P::GetBuildVersionCode);

    RegisterIdentifiers(state);
    RegisterCrashReport(state);
    RegisterCustomerService(state);

    auto channels = state.Enum("Quandrel.Channels");
    for (const auto& [name, value] : Quandrel::ChannelMembers)
        channels.Value(name, value);
}
