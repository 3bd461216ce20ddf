#include "platform/PlatformInterface.h"

#include "engine/core/Application.h"
#include "engine/core/Settings.h"
#include "platform/Channels.h"
#include "platform/DeviceInfo.h"

#include <chrono>
#include <random>

PlatformInterface* PlatformInterface::_instance = nullptr;

PlatformInterface& PlatformInterface::Instance() {
    if (_instance == nullptr) {
        // The Android implementation takes over here once the Java bridge exists: the choice is
        // made once, when the single instance is made. Until then every build uses the base.
        _instance = new PlatformInterface();  // lives until the process ends
    }
    return *_instance;
}

PlatformInterface* PlatformInterface::ReplaceInstanceForTesting(PlatformInterface* standIn) {
    PlatformInterface* previous = _instance;
    _instance = standIn;
    return previous;
}

int32_t PlatformInterface::GetChannel() {
    return Quandrel::QDP;
}

std::string PlatformInterface::GetOSName() {
    return DeviceInfo::OperatingSystem();
}

std::string PlatformInterface::GetOSVersion() {
    // The same description as the name: the desktop has no separate version text.
    return DeviceInfo::OperatingSystem();
}

std::string PlatformInterface::GetDeviceModel() {
    return DeviceInfo::DeviceModel();
}

std::string PlatformInterface::GenerateUUID() {
    // random_device draws from the system's entropy source, so ids do not repeat across runs.
    static thread_local std::random_device source;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t word = source();
        for (int k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

std::string PlatformInterface::GetStringFromClipboard() {
    return {};
}

std::string PlatformInterface::GetManufacture() {
    return {};
}

void PlatformInterface::SetString2Clipboard(const std::string&) {}

int64_t PlatformInterface::GetCpuTime() {
    // system_clock counts from the Unix epoch; the cast truncates towards zero.
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
}

bool PlatformInterface::HasNotch() {
    return false;
}

void PlatformInterface::OpenAppReviewPage() {}

bool PlatformInterface::IsAppInstalled(const std::string&) {
    return false;
}

bool PlatformInterface::InstallApk(const std::string&) {
    return false;
}

float PlatformInterface::GetNotchWidth() {
    // Virtual call on purpose: a device implementation answers HasNotch, the width follows.
    return HasNotch() ? 40.0f : 0.0f;
}

std::string PlatformInterface::GetAdvertisingIdentifier() {
    return {};
}

std::string PlatformInterface::GetVendorID() {
    return DeviceInfo::UniqueIdentifier();
}

std::string PlatformInterface::GetOpenUDID() {
    return {};
}

void PlatformInterface::OpenAppSettings() {}

void PlatformInterface::OpenStorePageInApp(const std::string&) {}

std::string PlatformInterface::GetAndroidDeviceID() {
    return DeviceInfo::UniqueIdentifier();
}

std::string PlatformInterface::GetOAID() {
    return {};
}

std::string PlatformInterface::GetVAID() {
    return {};
}

std::string PlatformInterface::GetAAID() {
    return {};
}

std::string PlatformInterface::GetIMEI() {
    return {};
}

std::string PlatformInterface::GetMacInfo() {
    return {};
}

std::string PlatformInterface::GetApkSignature() {
    return {};
}

std::string PlatformInterface::GetPackageName() {
    return {};
}

bool PlatformInterface::SupportCertification() {
    return false;
}

std::string PlatformInterface::GetLocale() {
    return "zh_CN";
}

void PlatformInterface::OpenThirdApp(const std::string&) {}

std::string PlatformInterface::GetPrivacyUrl() {
    return PolicyPageUrl("privacy_new.html");
}

std::string PlatformInterface::GetUserAgreementsUrl() {
    return PolicyPageUrl("useragreement_new.html");
}

std::string PlatformInterface::GetChildPrivacryUrl() {
    return PolicyPageUrl("childrenprivacypolicy_new.html");
}

bool PlatformInterface::HasSdkExit() {
    return false;
}

void PlatformInterface::ExitGame() {}

void PlatformInterface::GetCertificationInfo() {}

void PlatformInterface::CheckCertification() {}

void PlatformInterface::RegisterNotification(const std::string&) {}

std::string PlatformInterface::GetMCC() {
    return {};
}

std::string PlatformInterface::GetMNC() {
    return {};
}

std::string PlatformInterface::GetDataPath() {
    std::string path = engine::Application::persistentDataPath();
    // Callers append "/" themselves (the writable directory); never hand out a doubled one.
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

int32_t PlatformInterface::GetBuildVersionCode() {
    return 0;
}

std::string PlatformInterface::PolicyPageUrl(const std::string& page) {
    // The setting names the policy host, with its scheme when it is not https (the development
    // server on loopback speaks plain http); a bare host name gets https.
    std::string base = engine::Settings::Instance().GetString("hosts.policy");
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (base.find("://") == std::string::npos)
        base = "https://" + base;
    return base + "/package/vesk/policy/" + page;
}
