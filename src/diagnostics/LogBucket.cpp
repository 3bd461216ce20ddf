/*
 * Builds the log bucket's description from the process settings and turns it into request
 * addresses and headers. Configured starts from the struct's defaults and overwrites just what the
 * settings validly give. Address and PercentEncode are pure string work, while Authorized adds the
 * header pair that ReadHeader split off, so a bucket must be configured before its requests carry
 * credentials.
 */
#include "diagnostics/LogBucket.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <string_view>

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

template <typename T>
void ReadLimit(const engine::SettingsNode& settings, const char* key, T& value) {
    // An absent key is silent; a present one of 0 or below is logged and leaves the caller's
    // default in place.
    if (!settings.Has(key))
        return;
    if (int64_t configured = settings.GetInt(key); configured > 0) {
        value = static_cast<T>(configured);
        return;
    }
    engine::Log::Error("LogHelper: the setting {} must be above 0; {} is used", key, value);
}

void ReadHeader(const engine::SettingsNode& settings, LogBucket& bucket) {
    if (!settings.Has("logs.authHeader"))
        return;
    const std::string header = settings.GetString("logs.authHeader");
    if (header.empty())
        return;
    // The split is at the first colon, so the value may hold more: "Authorization: Bearer a:b"
    // gives "Authorization" and "Bearer a:b".
    size_t colon = header.find(':');
    std::string_view name = colon == std::string::npos
                                ? std::string_view()
                                : Trimmed(std::string_view(header).substr(0, colon));
    if (name.empty()) {
        // The value itself is not repeated: it is a credential.
        engine::Log::Error(
            "LogHelper: the setting logs.authHeader is not 'Name: value'; no "
            "credentials are sent");
        return;
    }
    // Copied, since the views point into the local header string.
    bucket.headerName = std::string(name);
    bucket.headerValue = std::string(Trimmed(std::string_view(header).substr(colon + 1)));
}

}  // namespace

LogBucket LogBucket::Configured() {
    // Declared outside the try, so a throw still returns a usable bucket, with the fields not yet
    // read at their defaults.
    LogBucket bucket;
    try {
        const engine::SettingsNode& settings = engine::Settings::Instance();
        if (settings.Has("hosts.logBucket"))
            bucket.baseUrl = settings.GetString("hosts.logBucket");
        ReadLimit(settings, "logs.maxDayFileBytes", bucket.maxDayFileBytes);
        ReadLimit(settings, "logs.maxConfigBytes", bucket.maxConfigBytes);
        ReadHeader(settings, bucket);
    } catch (const engine::SettingsError& e) {
        engine::Log::Error("LogHelper: {}; the built-in limits apply", e.what());
    }
    return bucket;
}

std::string LogBucket::PercentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    // Unsigned, or a byte above 0x7F would shift to a negative index into kHex. '/' is 0x2F and
    // becomes "%2F".
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

std::string LogBucket::Address(const std::string& base, const std::string& userId,
                               const std::string& name) {
    size_t query = base.find('?');
    // Without a query this takes the whole base. Base "b?s=1", user "u/1" and name "log.zip" give
    // "b/u%2F1/log.zip?s=1"; the name goes in unencoded.
    std::string address = base.substr(0, query);
    if (!address.empty() && address.back() != '/')
        address += '/';
    address += PercentEncode(userId) + "/" + name;
    if (query != std::string::npos)
        address += base.substr(query);
    return address;
}

engine::HttpRequest LogBucket::Authorized(engine::HttpRequest request) const {
    // An empty name means no credentials: the request passes through unchanged.
    if (!headerName.empty())
        request.WithHeader(headerName, headerValue);
    return request;
}
