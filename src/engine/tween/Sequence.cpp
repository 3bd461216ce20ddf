/*
 * Passes building calls on to a SequenceCore, looked up anew each time; once the sequence has
 * ended they change nothing and return the handle.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

Sequence Sequence::Create(Object* target) {
    auto core = std::make_shared<SequenceCore>(target);
    // The handle refers to the core only weakly, so the core needs an owner beyond this function.
    TweenRunner::Instance().Add(core);
    return Sequence(core);
}

Sequence::Sequence(const std::shared_ptr<SequenceCore>& core)
    : Tween(std::static_pointer_cast<TweenCore>(core)) {}

// Only a Sequence is ever made on a SequenceCore.
std::shared_ptr<SequenceCore> Sequence::Core() const {
    return std::static_pointer_cast<SequenceCore>(Live());
}

Sequence& Sequence::Append(Tween tween) {
    if (auto core = Core())
        core->Append(tween.Live());
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (auto core = Core())
        core->Join(tween.Live());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto core = Core())
        core->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto core = Core())
        core->AppendCallback(std::move(callback));
    return *this;
}

// The core raises a negative time to 0, so Insert(-1, tween) begins with the sequence.
Sequence& Sequence::Insert(float at, Tween tween) {
    if (auto core = Core())
        core->Insert(at, tween.Live());
    return *this;
}

}  // namespace engine
