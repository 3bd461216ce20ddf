#include "engine/tween/TweenCore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// NaN and negative times count as none.
double NonNegative(double seconds) {
    return seconds > 0 ? seconds : 0;
}

}  // namespace

TweenCore::TweenCore(Object* target, Ease ease) : m_target(target), m_ease(ease) {}

void TweenCore::SetLoops(int loops, LoopType type) {
    if (m_nested) {
        Log::Warning("A tween inside a sequence keeps the loops it had when it was put there");
        return;
    }
    m_loops = loops < 0 ? -1 : std::max(loops, 1);
    m_loopType = type;
}

void TweenCore::SetDelay(double seconds) {
    if (m_nested) {
        Log::Warning("A tween inside a sequence keeps the delay it had when it was put there");
        return;
    }
    if (!m_started)
        m_delay = NonNegative(seconds);
}

void TweenCore::SetDuration(double seconds) {
    m_duration = NonNegative(seconds);
}

void TweenCore::MarkNested() {
    m_nested = true;
    if (m_loops < 0) {
        Log::Warning("An endless tween plays once inside a sequence");
        m_loops = 1;
    }
}

double TweenCore::Elapsed() const {
    return m_started ? std::max(0.0, m_position - m_delay) : 0.0;
}

double TweenCore::Length() const {
    if (m_loops < 0)
        return std::numeric_limits<double>::infinity();
    return m_delay + m_duration * m_loops;
}

void TweenCore::Advance(double seconds) {
    Seek(m_position + seconds);
    if (IsActive() && m_endReached)
        End(State::Completed);
}

void TweenCore::Seek(double position) {
    if (!IsActive() || m_seeking)
        return;
    m_seeking = true;
    SeekNow(position);
    m_seeking = false;
    if (m_completePending && IsActive()) {
        m_completePending = false;
        Complete();
    }
}

void TweenCore::SeekNow(double position) {
    if (m_target.IsDestroyed()) {
        Stop();
        return;
    }
    position = std::clamp(position, 0.0, Length());
    if (!m_started) {
        if (position < m_delay) {
            m_position = position;
            return;
        }
        m_started = true;
        if (!Begin()) {
            Stop();
            return;
        }
        // An endless loop of no length would show the same value forever: it plays once.
        if (m_loops < 0 && !(m_duration > 0)) {
            m_loops = 1;
            position = std::min(position, Length());
        }
    }
    m_position = position;

    const double played = position - m_delay;
    const bool atEnd = m_loops > 0 && played >= m_duration * m_loops;
    int loop = m_loops - 1;
    double share = 1;
    if (!atEnd) {
        const double loops = std::min(std::floor(played / m_duration), double(INT_MAX - 1));
        loop = static_cast<int>(loops);
        share = std::clamp(played / m_duration - loops, 0.0, 1.0);
    }
    if (m_loopType == LoopType::Yoyo && loop % 2 == 1)
        share = 1 - share;
    Render(loop, EaseValue(m_ease, share));

    if (!IsActive())
        return;
    if (!atEnd) {
        m_endReached = false;
        return;
    }
    if (m_endReached)
        return;
    if (m_target.IsDestroyed()) {  // by one of its own pieces' callbacks
        Stop();
        return;
    }
    m_endReached = true;
    const auto callback = m_onComplete;  // it may set another OnComplete while it runs
    Invoke(callback, "OnComplete");
}

void TweenCore::Kill(bool complete) {
    if (!IsActive())
        return;
    if (!complete || m_target.IsDestroyed()) {
        End(State::Killed);
        return;
    }
    if (m_seeking) {  // the seek under way finishes first, then the tween completes
        m_completePending = true;
        return;
    }
    Complete();
}

void TweenCore::Complete() {
    if (m_loops < 0)
        m_loops = CurrentLoop() + 1;
    Seek(Length());
    if (IsActive())
        End(State::Killed);
}

int TweenCore::CurrentLoop() const {
    if (!m_started || !(m_duration > 0))
        return 0;
    const double loops = std::floor(std::max(0.0, m_position - m_delay) / m_duration);
    return static_cast<int>(std::min(loops, double(INT_MAX - 1)));
}

void TweenCore::Stop() {
    End(State::Killed);
}

void TweenCore::End(State state) {
    m_state = state;
    OnEnded();
}

int TweenCore::KillOf(const Object& target, bool complete) {
    if (!IsOf(target))
        return 0;
    Kill(complete);
    return 1;
}

bool TweenCore::IsTweening(const Object& target) const {
    return IsOf(target);
}

bool TweenCore::IsOf(const Object& target) const {
    return IsActive() && m_target.get() == &target;
}

bool TweenCore::Invoke(const std::function<void()>& callback, const char* what) {
    if (!callback)
        return true;
    try {
        callback();
        return true;
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("A tween's {} threw: {}", what, e.what()));
    } catch (...) {
        Log::Exception(fmt::format("A tween's {} threw", what));
    }
    return false;
}

}  // namespace engine
