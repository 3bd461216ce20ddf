#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

#include <functional>

namespace engine {

// The running state of one tween or sequence, owned by the world's TweenRunner or by the
// sequence it was put into; handles (Tween) only watch it. What a tween shows is a function of
// its position alone, so a long frame, a loop boundary, a sequence rewinding its pieces and a
// jump to the end all take the one path, Seek.
class TweenCore {
public:
    TweenCore(Object* target, Ease ease);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    void SetEase(Ease ease) { m_ease = ease; }
    // Zero plays once, any negative count loops forever. Refused once the tween is in a
    // sequence, which has placed it by its length.
    void SetLoops(int loops, LoopType type);
    // Only before the tween starts, and not once it is in a sequence.
    void SetDelay(double seconds);
    void SetOnComplete(std::function<void()> callback) { m_onComplete = std::move(callback); }

    // One frame of a tween that is not in a sequence: it ends once it reaches its end.
    void Advance(double seconds);
    // Shows the tween at `position` (its delay included, clamped to its length), reading the
    // start values first if it has not started, and calls OnComplete when it arrives at its end.
    // A seek from inside the tween's own callbacks is ignored.
    void Seek(double position);
    // Ends the tween; `complete` first moves it to its end (the end of the current loop when
    // it loops forever), which calls OnComplete. Safe from inside the tween's own callbacks.
    void Kill(bool complete);

    bool IsActive() const { return m_state == State::Running; }
    bool started() const { return m_started; }
    bool nested() const { return m_nested; }
    double position() const { return m_position; }
    // Time played, its delay not included.
    double Elapsed() const;
    // The delay and every loop; infinite when it loops forever.
    double Length() const;
    LoopType loopType() const { return m_loopType; }

    // Put into a sequence: from now on the sequence steps it. An endless tween plays once
    // there, as a sequence cannot place what never ends.
    void MarkNested();

    // Kills the tweens of `target` among this one and what it holds; returns how many.
    virtual int KillOf(const Object& target, bool complete);
    virtual bool IsTweening(const Object& target) const;

protected:
    // Reads the start values; false ends the tween.
    virtual bool Begin() = 0;
    // Shows loop `loop` at eased share `t` of its way (already turned round on a yoyo's way
    // back).
    virtual void Render(int loop, double t) = 0;
    // Called once the tween has ended, however it ended.
    virtual void OnEnded() {}

    void SetDuration(double seconds);
    double duration() const { return m_duration; }
    void Stop();
    // Runs a callback of the tween's user; what it throws is logged. False if it threw.
    static bool Invoke(const std::function<void()>& callback, const char* what);

private:
    enum class State { Running, Completed, Killed };

    bool IsOf(const Object& target) const;  // this tween itself, not what it holds
    void SeekNow(double position);
    void Complete();
    void End(State state);
    int CurrentLoop() const;

    Ref<Object> m_target;
    Ease m_ease;
    LoopType m_loopType = LoopType::Restart;
    int m_loops = 1;
    double m_delay = 0;
    double m_duration = 0;
    std::function<void()> m_onComplete;

    State m_state = State::Running;
    double m_position = 0;
    bool m_started = false;
    bool m_endReached = false;  // OnComplete has run for the end it stands at
    bool m_nested = false;
    bool m_seeking = false;
    bool m_completePending = false;  // Kill(true) asked for from inside a seek
};

}  // namespace engine
