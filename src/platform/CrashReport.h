#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the game tells the crash-report service: the app id, the player, the build and log
// lines, all handed to BuglyAgent::Instance().
class CrashReport {
public:
    enum class CRLogLevel : int32_t {
        Off = 0,
        Error = 1,
        Warning = 2,
        Info = 3,
        Debug = 4,
        Verbose = 5
    };

    static void InitCrashReport(const std::string& appId, bool debug = false,
                                CRLogLevel level = CRLogLevel::Off);
    // Sends the id only when it differs from the last one sent ("" counts as sent at start).
    static void SetUserId(const std::string& userId);
    // The format's placeholders "{0}", "{1}", ... take the values' texts, "{{" and "}}" are
    // single braces. A placeholder without a value, or one that is not a plain number, stays
    // as written: a log line never fails. An empty format sends nothing.
    static void Log(CRLogLevel level, const std::string& tag, const std::string& format,
                    const std::vector<std::string>& values);
    static void SetAppChannel(const std::string& channel);
    static void SetAppVersion(const std::string& version);

    // The last user id passed on.
    static std::string uid;
};
