#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

#include <functional>
#include <memory>

namespace engine {

class TweenCore;

// A handle on a running tween, cheap to copy. The tween itself belongs to the world's
// TweenRunner (or to the sequence it was put into); once it has ended or was killed, every
// call on a handle does nothing and IsActive reads false. Settings are taken before the first
// step as well as later, except a delay, which counts only before the tween starts.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenCore> core) : m_core(std::move(core)) {}

    Tween& SetEase(Ease ease);
    // loops: -1 forever (any negative count), 0 or 1 once. Incremental goes on from the end
    // value by the same change each loop.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> callback);
    // complete: jump to the end value (of the current loop, for an endless tween) and run
    // OnComplete first.
    void Kill(bool complete = false);
    bool IsActive() const;
    // Seconds played, over every loop, the delay not included.
    float Elapsed() const;

protected:
    std::shared_ptr<TweenCore> Live() const;

private:
    friend class Sequence;
    std::weak_ptr<TweenCore> m_core;
};

}  // namespace engine
