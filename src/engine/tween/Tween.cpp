/*
 * Forwards calls to a tween's core through a weak reference, so a handle may outlive its tween:
 * setters then change nothing, and queries answer false or 0.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenCore.h"

namespace engine {

std::shared_ptr<TweenCore> Tween::Live() const {
    // The returned share keeps the core alive until the caller is done with it, even if the call
    // ends the tween.
    auto core = m_core.lock();
    return core && core->IsActive() ? core : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto core = Live())
        core->SetEase(ease);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto core = Live())
        core->SetLoops(loops, type);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto core = Live())
        core->SetDelay(seconds);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto core = Live())
        core->SetOnComplete(std::move(callback));
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto core = Live())
        core->Kill(complete);
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}

float Tween::Elapsed() const {
    auto core = Live();
    return core ? static_cast<float>(core->Elapsed()) : 0.0f;
}

}  // namespace engine
