/*
 * Reads the package settings and judges a package address against them by string checks alone,
 * with no network access. RefusalOf takes the address apart from the left: scheme, then authority,
 * then host. The first check that fails gives the reason. Both sides of the host comparison pass
 * through the same lowering.
 */
#include "host/PackageUpdateSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Empty text is no number, so HostOf refuses an authority that ends in a bare colon.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The host of an authority "host[:port]" or "[v6]:port"; empty when it is malformed.
std::string HostOf(std::string_view authority) {
    std::string_view host = authority;
    std::string_view rest;
    // A bracketed address holds colons of its own, so it is cut at the bracket and not at the
    // first colon. The brackets stay in the host: "[::1]:8080" gives "[::1]", and an allowed entry
    // must be written that way too.
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return {};
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
    } else if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        rest = authority.substr(colon);
    }
    // What follows the host must be nothing, or a colon and one to five digits: ":8080" passes,
    // ":123456" has seven characters and does not.
    if (!rest.empty() && !(rest.starts_with(':') && AllDigits(rest.substr(1)) && rest.size() <= 6))
        return {};
    return Lowered(host);
}

}  // namespace

PackageUpdateSettings PackageUpdateSettings::Load() {
    PackageUpdateSettings settings;
    try {
        const engine::SettingsNode& all = engine::Settings::Instance();
        settings.allowedHosts = all.GetStringList("packageUpdate.allowedHosts");
        settings.allowPlainHttp = all.GetBool("packageUpdate.allowPlainHttp");
        settings.maxPackageBytes = all.GetInt("packageUpdate.maxPackageBytes");
        settings.requestTimeoutSeconds = all.GetDouble("packageUpdate.requestTimeoutSeconds");
    } catch (const engine::SettingsError& e) {
        engine::Log::Error("package update settings: {}", e.what());
        // An entry that throws leaves the earlier fields already filled, so a fresh object is
        // returned, not the half-filled one.
        return PackageUpdateSettings{};
    }
    return settings;
}

std::string PackageUpdateSettings::RefusalOf(const std::string& url) const {
    if (url.empty())
        return "the package address is empty";
    // The unsigned parameter matters: as a signed char, a byte above 0x7F would be negative and
    // count as a control character.
    if (std::ranges::any_of(url, [](unsigned char c) { return c <= ' ' || c == 0x7F; }))
        return "the package address holds spaces or control characters";
    size_t schemeEnd = url.find("://");
    // Without "://" the whole text is taken as the scheme; the test below then returns before
    // schemeEnd + 3 is used.
    std::string scheme = Lowered(std::string_view(url).substr(0, schemeEnd));
    if (schemeEnd == std::string::npos ||
        !(scheme == "https" || (scheme == "http" && allowPlainHttp)))
        return "the package address is not https";
    std::string_view rest = std::string_view(url).substr(schemeEnd + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return "the package address carries user information";
    std::string host = HostOf(authority);
    if (host.empty())
        return "the package address has no readable host";
    // Hosts must be equal in full: an entry does not cover its subdomains, and an empty list
    // allows nothing.
    bool allowed = std::ranges::any_of(
        allowedHosts, [&](const std::string& allowedHost) { return Lowered(allowedHost) == host; });
    return allowed ? std::string()
                   : "the package host " + host + " is not among packageUpdate.allowedHosts";
}
