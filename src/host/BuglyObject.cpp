#include "host/BuglyObject.h"

#include "host/LuaManager.h"
#include "platform/AppConfig.h"
#include "platform/CrashReport.h"

void BuglyObject::Awake() {
    CrashReport::InitCrashReport(AppConfig::GetBuglyAppId(false), false,
                                 CrashReport::CRLogLevel::Verbose);
    CrashReport::SetAppVersion(LuaManager::CLIENT_VERSION);
}
