/*
 * Answers the host's device questions on Android, mostly by static calls on a Java utility class
 * and an identifier helper class, with the current activity passed where the Java method takes it.
 * GetChannel reads the channel number from the manifest and keeps it; the privacy page and the
 * certification requests are then chosen by that number from the tables below. Certification
 * requests are JSON texts that go to m_certificationClient, or end in a logged warning when there
 * is none. Where Android has no answer of its own, the PlatformInterface base supplies the
 * default.
 */
#include "platform/PlatformInterfaceAndroid.h"

#include "engine/core/Log.h"
#include "platform/CertificationClient.h"
#include "platform/Channels.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace {

using ChannelText = std::pair<int32_t, const char*>;

// The privacy page of each channel that has its own; every other channel shows the default.
constexpr ChannelText kPrivacyPages[] = {
    {12, "privacy2_mm.html"},          {21, "privacy2_qihoo.html"},
    {23, "privacy2_jiuyou.html"},      {30, "privacy2_jiuyou.html"},
    {25, "privacy2_oppo.html"},        {26, "privacy2_xiaomi.html"},
    {28, "privacy2_huawei.html"},      {29, "privacy2_vivo.html"},
    {38, "privacy2_meizu.html"},       {41, "privacy2_lenovo.html"},
    {44, "privacy2_yingyongbao.html"}, {109, "privacy2_jinli.html"},
    {112, "privacy2_baidu.html"},      {123, "privacy_4399.html"},
    {128, "privacy2_samsung.html"},    {158, "privacy2_wangyi.html"},
    {165, "privacy_233.html"},         {173, "privacy_bilibili.html"},
};

// The stores that exchange certification requests, by channel.
constexpr ChannelText kCertificationStores[] = {
    {21, "qihoo"}, {25, "oppo"},   {26, "xiaominet"}, {28, "huawei"},
    {29, "vivo"},  {109, "jinli"}, {112, "baidu"},    {123, "m4399"},
};

// Scans the table for the channel and returns its text, or nullptr when no row matches. Callers
// must handle nullptr, since most have a different answer for it: the default page, false, or an
// empty store name. The first match wins, so a second row for the same channel would have no
// effect.
template <size_t N>
const char* Lookup(const ChannelText (&table)[N], int32_t channel) {
    auto found = std::find_if(std::begin(table), std::end(table),
                              [channel](const ChannelText& row) { return row.first == channel; });
    return found == std::end(table) ? nullptr : found->second;
}

// A decimal 32-bit integer, blanks around it allowed, as a manifest's text may carry them.
std::optional<int32_t> ParseChannel(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // std::from_chars accepts a leading minus but no plus, so " +25 " parses as 25 only after the
    // blanks and the sign are removed.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "25a" stops at the "a" and is refused. 2147483648 is
    // refused too, because from_chars reports a result out of range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// An absolute http or https address: the scheme (either case), "://" and a host.
bool IsWebAddress(std::string_view target) {
    // The unsigned char parameter matters: std::tolower has undefined behaviour for negative
    // values other than EOF, which a plain char above 127 can become.
    auto lower = [](std::string_view text) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return out;
    };
    size_t colon = target.find("://");
    if (colon == std::string_view::npos)
        return false;
    std::string scheme = lower(target.substr(0, colon));
    std::string_view rest = target.substr(colon + 3);
    bool hasHost =
        !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    bool blank = rest.find_first_of(" \t\r\n") != std::string_view::npos;
    return (scheme == "http" || scheme == "https") && hasHost && !blank;
}

}  // namespace

// The activity and both Java classes are looked up once here and reused by the calls below.
PlatformInterfaceAndroid::PlatformInterfaceAndroid()
    : activity(engine::java::CurrentActivity()),
      _androidUtil(engine::java::Class::Find(ANDROID_UTIL_CLASS_NAME)),
      _miitHelper(engine::java::Class::Find(MIIT_HELPER_CLASS_NAME)) {}

int32_t PlatformInterfaceAndroid::GetChannel() {
    // -1 stands for "not read yet". A failed read leaves it in place, so the next call asks the
    // manifest again.
    if (_channel != -1)
        return _channel;
    std::optional<std::string> text;
    std::string failure;
    // A Java error is kept as text instead of leaving this method; text then stays empty and the
    // code falls through to UNKNOWN_CHANNEL.
    try {
        text = _androidUtil.CallStatic<std::optional<std::string>>("getMetaValue", activity,
                                                                   CHANNEL_META_DATA);
    } catch (const engine::java::Error& e) {
        failure = e.what();
    }
    // A missing entry and one that does not parse both end as nullopt here; only a parsed number
    // is cached.
    if (std::optional<int32_t> channel = text ? ParseChannel(*text) : std::nullopt) {
        _channel = *channel;
        return _channel;
    }
    // The client header, the identifiers and the SDK set-up all ask for the channel; one
    // broken manifest entry must not fail each of them, nor fill the log.
    if (!m_channelFailureLogged) {
        m_channelFailureLogged = true;
        // The failure is tested first because text is empty both when the call failed and when the
        // entry is missing; only the failure message tells the two apart.
        engine::Log::Error("GetChannel: the meta-data {} {}; channel {} is used", CHANNEL_META_DATA,
                           !failure.empty() ? "cannot be read: " + failure
                           : text           ? "is not a decimal number: \"" + *text + "\""
                                            : std::string("is missing"),
                           UNKNOWN_CHANNEL);
    }
    return UNKNOWN_CHANNEL;
}

std::string PlatformInterfaceAndroid::GetOSName() {
    return "Android";
}

std::string PlatformInterfaceAndroid::GetOSVersion() {
    return _androidUtil.CallStatic<std::string>("getOSVersion");
}

std::string PlatformInterfaceAndroid::GetStringFromClipboard() {
    return _androidUtil.CallStatic<std::string>("getClipboardValue");
}

std::string PlatformInterfaceAndroid::GetManufacture() {
    return _androidUtil.CallStatic<std::string>("getManufacture");
}

void PlatformInterfaceAndroid::SetString2Clipboard(const std::string& text) {
    _androidUtil.CallStatic("setClipboardValue", activity, text);
}

int64_t PlatformInterfaceAndroid::GetCpuTime() {
    return _androidUtil.CallStatic<int64_t>("getCpuTime");
}

bool PlatformInterfaceAndroid::HasNotch() {
    // The base's GetNotchWidth calls this virtually, so true here makes that method answer 40.
    return _androidUtil.CallStatic<bool>("hasNotch", activity);
}

bool PlatformInterfaceAndroid::IsAppInstalled(const std::string& target) {
    return _androidUtil.CallStatic<bool>("isAppInstalled", activity, target);
}

bool PlatformInterfaceAndroid::InstallApk(const std::string& apkPath) {
    return _androidUtil.CallStatic<bool>("installApk", activity, apkPath);
}

std::string PlatformInterfaceAndroid::GetOAID() {
    return _miitHelper.CallStatic<std::string>("getOAID");
}

std::string PlatformInterfaceAndroid::GetVAID() {
    return _miitHelper.CallStatic<std::string>("getVAID");
}

std::string PlatformInterfaceAndroid::GetAAID() {
    return _miitHelper.CallStatic<std::string>("getAAID");
}

std::string PlatformInterfaceAndroid::GetIMEI() {
    return _androidUtil.CallStatic<std::string>("getIMEI", activity);
}

std::string PlatformInterfaceAndroid::GetMacInfo() {
    return _androidUtil.CallStatic<std::string>("getMacAddress", activity);
}

std::string PlatformInterfaceAndroid::GetApkSignature() {
    return _androidUtil.CallStatic<std::string>("getCertificateFingerprint", activity);
}

std::string PlatformInterfaceAndroid::GetPackageName() {
    return activity.Call<std::string>("getPackageName");
}

bool PlatformInterfaceAndroid::SupportCertification() {
    // Uses the same table as GetCertificationInfo, so a new row there turns on support and
    // supplies the store name together.
    return Lookup(kCertificationStores, GetChannel()) != nullptr;
}

void PlatformInterfaceAndroid::OpenThirdApp(const std::string& target) {
    if (IsWebAddress(target))
        _androidUtil.CallStatic("openUrl", activity, target);
    else
        _androidUtil.CallStatic<bool>("openApp", activity, target);
}

std::string PlatformInterfaceAndroid::GetPrivacyUrl() {
    // Channel 25 gets "privacy2_oppo.html"; a channel without a row gets the base's page. The base
    // is named explicitly because a plain GetPrivacyUrl() would call this override again without
    // end.
    const char* page = Lookup(kPrivacyPages, GetChannel());
    return page != nullptr ? PolicyPageUrl(page) : PlatformInterface::GetPrivacyUrl();
}

bool PlatformInterfaceAndroid::HasSdkExit() {
    return _androidUtil.CallStatic<bool>("hasSdkExit");
}

void PlatformInterfaceAndroid::ExitGame() {
    _androidUtil.CallStatic("quit");
}

void PlatformInterfaceAndroid::GetCertificationInfo() {
    const char* store = Lookup(kCertificationStores, GetChannel());
    // A channel outside the list still asks, with an empty store name.
    std::string request =
        std::string("{\"platform\":\"") + (store != nullptr ? store : "") + "\", \"data\":{}}";
    if (CertificationClient* client = CertificationTarget("GetCertificationInfo", request))
        client->GetCertInfo(request);
}

void PlatformInterfaceAndroid::CheckCertification() {
    std::string request;
    // Only these two channels send a request. The others return before the client is looked up, so
    // they log no warning even when no client is set.
    switch (GetChannel()) {
        case Quandrel::HUAWEI:
            request = "{\"platform\":\"huawei\",\"not_to_certification\":false,\"data\":{}}";
            break;
        case Quandrel::JINLI:
            request = "{\"platform\":\"jinli\",\"data\":{}}";
            break;
        default:
            return;
    }
    if (CertificationClient* client = CertificationTarget("CheckCertification", request))
        client->CheckCertInfo(request);
}

// Returns the client that takes certification requests, or nullptr after logging the operation and
// the request. The request is then dropped, not queued, so callers must test the result before
// using it.
CertificationClient* PlatformInterfaceAndroid::CertificationTarget(const char* operation,
                                                                   const std::string& request) {
    if (m_certificationClient == nullptr)
        engine::Log::Warning("{}: no purchase client to take the request {}", operation, request);
    return m_certificationClient;
}

void PlatformInterfaceAndroid::RegisterNotification(const std::string& notificationData) {
    engine::Log::Info("--->RegisterNotification ######");
    _androidUtil.CallStatic("registerNotification", activity, notificationData);
}

std::string PlatformInterfaceAndroid::GetDataPath() {
    // getFilesDir may yield a null object, on which getAbsolutePath could not be called; the
    // base's persistent data path is used then.
    auto files = activity.Call<engine::java::Typed<"java.io.File">>("getFilesDir");
    if (!files)
        return PlatformInterface::GetDataPath();
    return WithoutTrailingSeparator(files.Call<std::string>("getAbsolutePath"));
}

int32_t PlatformInterfaceAndroid::GetBuildVersionCode() {
    return _androidUtil.CallStatic<int32_t>("getBuildVersionCode");
}
