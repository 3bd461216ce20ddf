#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the application package may come from and how it is fetched: the settings
// "packageUpdate.*". The gateway hands out the package address, so the address is checked here
// before anything is fetched from it or opened in the browser.
struct PackageUpdateSettings {
    // Host names (or addresses) the package may be fetched from, compared without case.
    std::vector<std::string> allowedHosts;
    // Plain http besides https, for a development server without TLS.
    bool allowPlainHttp = false;
    // The largest package taken; a larger announced or sent size fails the download.
    int64_t maxPackageBytes = 0;
    // Seconds each range request may take.
    double requestTimeoutSeconds = 8;

    // The process settings; a missing or malformed entry is logged and leaves settings that
    // refuse every address, so a build without them never fetches from anywhere.
    static PackageUpdateSettings Load();

    // Why `url` may not be used ("" when it may): empty, not https (or http where allowed), a
    // malformed authority, user information in it, or a host that is not allowed.
    std::string RefusalOf(const std::string& url) const;
};
