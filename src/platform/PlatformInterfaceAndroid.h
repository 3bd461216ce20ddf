#pragma once

#include "engine/java/Class.h"
#include "engine/java/Player.h"
#include "platform/PlatformInterface.h"

#include <cstdint>
#include <string>

class CertificationClient;

// The platform service on a device: the Android host's two utility classes and the current
// activity answer. Failed Java calls reach the caller as engine::java::Error, except for the
// channel (see GetChannel).
class PlatformInterfaceAndroid : public PlatformInterface {
public:
    static constexpr const char* ANDROID_UTIL_CLASS_NAME = "com.quandrel.plinth.utils.AndroidUtil";
    static constexpr const char* MIIT_HELPER_CLASS_NAME =
        "com.quandrel.plinth.third.msa.MiitHelper";
    static constexpr const char* CHANNEL_META_DATA = "qd.channel";
    // What GetChannel answers while the manifest names no usable channel: no known channel has
    // it, so every per-channel choice takes its default.
    static constexpr int32_t UNKNOWN_CHANNEL = 0;

    // Takes the current activity and the two classes once; throws engine::java::Error when the
    // Android side lacks them.
    PlatformInterfaceAndroid();

    // The manifest's "qd.channel", read once and kept. A missing or non-decimal entry, or a
    // failing read, is logged once and answers UNKNOWN_CHANNEL; it is asked again next time.
    int32_t GetChannel() override;
    std::string GetOSName() override;
    std::string GetOSVersion() override;
    std::string GetStringFromClipboard() override;
    std::string GetManufacture() override;
    void SetString2Clipboard(const std::string& text) override;
    int64_t GetCpuTime() override;
    bool HasNotch() override;
    bool IsAppInstalled(const std::string& target) override;
    bool InstallApk(const std::string& apkPath) override;
    std::string GetOAID() override;
    std::string GetVAID() override;
    std::string GetAAID() override;
    std::string GetIMEI() override;
    std::string GetMacInfo() override;
    std::string GetApkSignature() override;
    std::string GetPackageName() override;
    bool SupportCertification() override;
    // An http or https address opens in the browser, anything else (a package name, another
    // scheme) goes to the app launcher.
    void OpenThirdApp(const std::string& target) override;
    std::string GetPrivacyUrl() override;
    bool HasSdkExit() override;
    void ExitGame() override;
    void GetCertificationInfo() override;
    void CheckCertification() override;
    void RegisterNotification(const std::string& notificationData) override;
    // The activity's files directory; the base's directory when the activity has none.
    std::string GetDataPath() override;
    int32_t GetBuildVersionCode() override;

    // The purchase client, once it exists; until then certification requests are logged and
    // dropped. The caller keeps the client alive for the rest of the run.
    void SetCertificationClient(CertificationClient* client) { m_certificationClient = client; }

private:
    CertificationClient* CertificationTarget(const char* operation, const std::string& request);

    engine::java::Activity activity;
    engine::java::Class _androidUtil;
    engine::java::Class _miitHelper;
    int32_t _channel = -1;
    bool m_channelFailureLogged = false;
    CertificationClient* m_certificationClient = nullptr;
};
