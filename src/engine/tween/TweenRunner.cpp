#include "engine/tween/TweenRunner.h"

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

#include <algorithm>

namespace engine {

namespace {

// The current world's runner, watched only: the world owns it.
std::weak_ptr<TweenRunner> g_current;

}  // namespace

TweenRunner& TweenRunner::Instance() {
    if (auto* runner = Find())
        return *runner;
    auto runner = std::make_shared<TweenRunner>(Token{});
    World::Current().KeepService(runner);
    g_current = runner;
    return *runner;
}

TweenRunner* TweenRunner::Find() {
    return World::HasCurrent() ? g_current.lock().get() : nullptr;
}

TweenRunner::~TweenRunner() {
    PlayerLoop::RemoveHook(m_hook);
}

void TweenRunner::Add(std::shared_ptr<TweenCore> tween) {
    m_tweens.push_back(std::move(tween));
    if (m_hook == 0) {
        m_hook = PlayerLoop::AddHook(LoopPhase::PostLateUpdate, [weak = weak_from_this()] {
            if (auto runner = weak.lock())
                runner->Step(Time::deltaTime());
        });
    }
}

void TweenRunner::Step(double seconds) {
    if (m_stepping)  // a frame stepped from inside a tween's callback leaves the tweens be
        return;
    m_stepping = true;
    // By index over those there when the pass began: callbacks may add tweens (they wait for
    // the next pass) and kill them (they are skipped, and dropped below).
    const size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenCore> tween = m_tweens[i];  // the list may grow under it
        if (!tween->nested())
            tween->Advance(seconds);
    }
    m_stepping = false;
    std::erase_if(m_tweens,
                  [](const auto& tween) { return !tween->IsActive() || tween->nested(); });
    if (m_tweens.empty()) {
        PlayerLoop::RemoveHook(m_hook);
        m_hook = 0;
    }
}

int TweenRunner::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    const size_t count = m_tweens.size();  // a completed tween's OnComplete may add more
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenCore> tween = m_tweens[i];
        if (!tween->nested())
            killed += tween->KillOf(target, complete);
    }
    return killed;
}

bool TweenRunner::IsTweening(const Object& target) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(), [&](const auto& tween) {
        return !tween->nested() && tween->IsTweening(target);
    });
}

}  // namespace engine
