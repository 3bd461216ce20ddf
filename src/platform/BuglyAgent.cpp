#include "platform/BuglyAgent.h"

#include "engine/core/Log.h"
#include "engine/java/Error.h"
#include "engine/java/Vm.h"
#include "platform/BuglyAgentAndroid.h"

IBuglyAgent* BuglyAgent::_instance = nullptr;

IBuglyAgent& BuglyAgent::Instance() {
    if (_instance != nullptr)
        return *_instance;
    // Made once; lives until the process ends.
    if (engine::java::Vm::Available()) {
        try {
            _instance = new BuglyAgentAndroid();
            return *_instance;
        } catch (const engine::java::Error& e) {
            // Crash reports are not worth failing the game for: they go nowhere instead.
            engine::Log::Error("BuglyAgent: the Android side cannot take crash reports: {}",
                               e.what());
        }
    }
    _instance = new BuglyAgent();
    return *_instance;
}
