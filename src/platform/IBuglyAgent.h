#pragma once

#include <cstdint>
#include <string>

// Where crash-report settings and log lines go: the Android host's crash-report client, or
// nowhere where no Android side exists.
class IBuglyAgent {
public:
    virtual ~IBuglyAgent() = default;
    // level is a CrashReport::CRLogLevel number.
    virtual void Init(const std::string& appId, bool debug, int32_t level) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetAppChannel(const std::string& channel) = 0;
    virtual void SetAppVersion(const std::string& version) = 0;
    virtual void Log(int32_t level, const std::string& tag, const std::string& msg) = 0;
};
