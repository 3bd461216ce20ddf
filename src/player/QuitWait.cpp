/*
 * Holds back the end of a run for HTTP requests that are still active, up to a time limit from the
 * settings. FinishRequests looks at the number of active requests again and again and runs pending
 * main-thread work between looks; QuitWaitSeconds supplies the limit and falls back to the default
 * when the setting is missing, not above 0 or raises a SettingsError.
 */
#include "player/QuitWait.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Clock.h"

namespace player {

namespace {

constexpr double kDefaultQuitWaitSeconds = 5;
constexpr double kPauseSeconds = 0.01;

}  // namespace

size_t FinishRequests(double capSeconds, const std::function<void()>& pause) {
    size_t active = engine::HttpClient::ActiveRequests();
    if (active == 0)
        return 0;
    engine::Log::Info("waiting up to {} s for {} request(s) sent on quit to finish", capSeconds,
                      active);
    // A monotonic clock keeps the limit steady when the system time is set. It is checked only
    // between pauses, so a long `pause` can overrun it.
    const double deadline = engine::platform::MonotonicSeconds() + capSeconds;
    while (active > 0 && engine::platform::MonotonicSeconds() < deadline) {
        if (pause)
            pause();
        else
            engine::platform::SleepSeconds(kPauseSeconds);
        engine::MainThread::RunPending();
        active = engine::HttpClient::ActiveRequests();
    }
    if (active > 0)
        engine::Log::Warning("gave up waiting for {} request(s) sent on quit", active);
    return active;
}

double QuitWaitSeconds() {
    try {
        const engine::SettingsNode& settings = engine::Settings::Instance();
        if (settings.Has("player.quitWaitSeconds")) {
            if (double seconds = settings.GetDouble("player.quitWaitSeconds"); seconds > 0)
                return seconds;
            engine::Log::Error("the setting player.quitWaitSeconds must be above 0; {} is used",
                               kDefaultQuitWaitSeconds);
        }
    } catch (const engine::SettingsError& e) {
        engine::Log::Error("{}; {} s is waited on quit", e.what(), kDefaultQuitWaitSeconds);
    }
    return kDefaultQuitWaitSeconds;
}

}  // namespace player
