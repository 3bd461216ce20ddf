#include "player/HeadlessPlayer.h"

#include "engine/assets/ContentSystem.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Clock.h"

namespace player {

namespace {

// A phone's own choice when the game sets no frame rate.
constexpr int kDefaultFrameRate = 30;

double FrameSeconds() {
    int rate = engine::Application::targetFrameRate();
    return 1.0 / (rate > 0 ? rate : kDefaultFrameRate);
}

bool BudgetSpent(const RunOptions& options, int frames) {
    if (options.frames)
        return frames >= *options.frames;
    if (options.seconds)
        return engine::Time::unscaledTime() >= *options.seconds;
    return false;
}

}  // namespace

int RunFrames(const RunOptions& options, const std::function<bool()>& keepGoing,
              InputReplay* replay) {
    int frames = 0;
    double last = engine::platform::MonotonicSeconds();
    while (!BudgetSpent(options, frames) && !engine::Application::isQuitRequested() &&
           (!keepGoing || keepGoing())) {
        double frameSeconds = FrameSeconds();
        double now = engine::platform::MonotonicSeconds();
        double delta = options.fast ? frameSeconds : now - last;
        last = now;
        // A fast run reads between frames (its content system has no reader threads) and
        // waits for the requests under way, so no frame runs while a read or an answer it
        // waits on is still coming: frame N is the same frame on every run.
        if (options.fast) {
            if (auto* content = engine::ContentSystem::Current())
                content->RunQueuedReads();
            engine::HttpClient::Instance().WaitForTransfers();
        }
        if (replay != nullptr)
            replay->FeedUntil(engine::Time::unscaledTime() + delta);
        engine::PlayerLoop::Step(delta);
        ++frames;
        if (!options.fast) {
            double spent = engine::platform::MonotonicSeconds() - now;
            engine::platform::SleepSeconds(frameSeconds - spent);
        }
    }
    return frames;
}

}  // namespace player
