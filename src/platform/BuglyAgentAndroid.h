#pragma once

#include "engine/java/Class.h"
#include "engine/java/Player.h"
#include "platform/IBuglyAgent.h"

// The agent on a device: static calls on the Android host's crash-report class. Failed calls
// reach the caller as engine::java::Error.
class BuglyAgentAndroid : public IBuglyAgent {
public:
    static constexpr const char* BUGLY_AGENT_CLASS_NAME = "com.quandrel.plinth.utils.BuglyAgent";

    // Throws engine::java::Error when the Android side lacks the class.
    BuglyAgentAndroid();

    // The level stays here: the Android client takes only the id and the debug switch.
    void Init(const std::string& appId, bool debug, int32_t level) override;
    void SetUserId(const std::string& userId) override;
    void SetAppChannel(const std::string& channel) override;
    void SetAppVersion(const std::string& version) override;
    void Log(int32_t level, const std::string& tag, const std::string& msg) override;

private:
    // Kept as a device's agent keeps it, though no call passes it.
    engine::java::Activity activity;
    engine::java::Class buglyAgentClass;
};
