#pragma once

#include <cstdint>
#include <string>

// The one place where the host asks the device about itself and asks the Android host to act.
// This base answers every question with a neutral value, so the host runs where no Android side
// exists (the desktop player); the Android implementation overrides most operations.
class PlatformInterface {
public:
    // The single instance, made on first use and kept until the process ends.
    static PlatformInterface& Instance();
    // Tests put a stand-in (an installer that fails, say) in place of the single instance and
    // the previous one back; returns the previous one. The caller keeps the stand-in.
    static PlatformInterface* ReplaceInstanceForTesting(PlatformInterface* standIn);

    PlatformInterface() = default;
    virtual ~PlatformInterface() = default;
    PlatformInterface(const PlatformInterface&) = delete;
    PlatformInterface& operator=(const PlatformInterface&) = delete;

    virtual int32_t GetChannel();
    virtual std::string GetOSName();
    virtual std::string GetOSVersion();
    virtual std::string GetDeviceModel();
    // A new random (version 4) UUID: 36 characters, lowercase hex in groups 8-4-4-4-12.
    virtual std::string GenerateUUID();
    virtual std::string GetStringFromClipboard();
    virtual std::string GetManufacture();
    virtual void SetString2Clipboard(const std::string& text);
    // Whole seconds since 1970-01-01 00:00 UTC.
    virtual int64_t GetCpuTime();
    virtual bool HasNotch();
    virtual void OpenAppReviewPage();
    virtual bool IsAppInstalled(const std::string& target);
    virtual bool InstallApk(const std::string& apkPath);
    // 40 when HasNotch (as overridden) says so, else 0.
    virtual float GetNotchWidth();
    virtual std::string GetAdvertisingIdentifier();
    virtual std::string GetVendorID();
    virtual std::string GetOpenUDID();
    virtual void OpenAppSettings();
    virtual void OpenStorePageInApp(const std::string& appId);
    virtual std::string GetAndroidDeviceID();
    virtual std::string GetOAID();
    virtual std::string GetVAID();
    virtual std::string GetAAID();
    virtual std::string GetIMEI();
    virtual std::string GetMacInfo();
    virtual std::string GetApkSignature();
    virtual std::string GetPackageName();
    virtual bool SupportCertification();
    virtual std::string GetLocale();
    virtual void OpenThirdApp(const std::string& target);
    virtual std::string GetPrivacyUrl();
    virtual std::string GetUserAgreementsUrl();
    virtual std::string GetChildPrivacryUrl();
    virtual bool HasSdkExit();
    virtual void ExitGame();
    virtual void GetCertificationInfo();
    virtual void CheckCertification();
    virtual void RegisterNotification(const std::string& notificationData);
    virtual std::string GetMCC();
    virtual std::string GetMNC();
    // The application's data directory, without a trailing separator.
    virtual std::string GetDataPath();
    virtual int32_t GetBuildVersionCode();

protected:
    // The address of a policy page: the policy host of the settings + "/package/vesk/policy/" +
    // page. Derived classes pick other pages (the privacy page by channel) through this.
    static std::string PolicyPageUrl(const std::string& page);

private:
    static PlatformInterface* _instance;
};
