#include "platform/BuglyAgentAndroid.h"

BuglyAgentAndroid::BuglyAgentAndroid()
    : activity(engine::java::CurrentActivity()),
      buglyAgentClass(engine::java::Class::Find(BUGLY_AGENT_CLASS_NAME)) {}

void BuglyAgentAndroid::Init(const std::string& appId, bool debug, int32_t) {
    buglyAgentClass.CallStatic("initCrashReport", appId, debug);
}

void BuglyAgentAndroid::SetUserId(const std::string& userId) {
    buglyAgentClass.CallStatic("setUserId", userId);
}

void BuglyAgentAndroid::SetAppChannel(const std::string& channel) {
    buglyAgentClass.CallStatic("setAppChannel", channel);
}

void BuglyAgentAndroid::SetAppVersion(const std::string& version) {
    buglyAgentClass.CallStatic("setAppVersion", version);
}

void BuglyAgentAndroid::Log(int32_t level, const std::string& tag, const std::string& msg) {
    buglyAgentClass.CallStatic("log", level, tag, msg);
}
