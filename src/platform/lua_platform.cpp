// The platform services as the scripts see them.
#include "platform/lua_platform.h"

#include "engine/lua/Lua.h"
#include "platform/Channels.h"
#include "platform/PlatformInterface.h"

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

    auto channels = state.Enum("Quandrel.Channels");
    for (const auto& [name, value] : Quandrel::ChannelMembers)
        channels.Value(name, value);
}
