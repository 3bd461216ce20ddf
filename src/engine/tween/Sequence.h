#pragma once

#include "engine/tween/Tween.h"

#include <functional>

namespace engine {

class Object;
class SequenceCore;

// A handle on a sequence: tweens and callbacks on one timeline, played as one tween (loops,
// OnComplete and Kill act on the whole). Its time runs linearly unless SetEase says otherwise.
// Pieces are taken until the sequence starts, and only tweens that have not started and are in
// no other sequence; anything else is refused with a warning.
class Sequence : public Tween {
public:
    Sequence() = default;

    // A target makes the sequence one of that object's tweens: KillTweensOf reaches it, and it
    // stops when the object is destroyed.
    static Sequence Create(Object* target = nullptr);

    // At the end of the timeline so far.
    Sequence& Append(Tween tween);
    // Alongside the last piece added (a tween, an interval or a callback).
    Sequence& Join(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // At `at` seconds into the timeline, whatever else is there.
    Sequence& Insert(float at, Tween tween);

    // Tween's setters, returning the sequence so that building can go on after them.
    Sequence& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Chain(Tween::SetLoops(loops, type));
    }
    Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Sequence& OnComplete(std::function<void()> callback) {
        return Chain(Tween::OnComplete(std::move(callback)));
    }

private:
    explicit Sequence(const std::shared_ptr<SequenceCore>& core);
    Sequence& Chain(Tween&) { return *this; }
    std::shared_ptr<SequenceCore> Core() const;
};

namespace Tweens {
using engine::Sequence;
}

}  // namespace engine
