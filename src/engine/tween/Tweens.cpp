#include "engine/tween/Tweens.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::Tweens {

namespace {

// The one way every tween is made. The getters and setters below hold their target by plain
// reference: a tween calls them only while its target lives.
template <typename T>
Tween Start(Object& target, std::function<T()> getter, std::function<void(T)> setter, T to,
            float seconds) {
    auto core =
        std::make_shared<ValueTween<T>>(target, std::move(getter), std::move(setter), to, seconds);
    TweenRunner::Instance().Add(core);
    return Tween(core);
}

}  // namespace

Tween Scale(Transform& target, const Vector3& to, float seconds) {
    return Start<Vector3>(
        target, [&target] { return target.localScale(); },
        [&target](Vector3 scale) { target.SetLocalScale(scale); }, to, seconds);
}

Tween LocalRotate(Transform& target, const Vector3& to, float seconds) {
    return Start<Vector3>(
        target, [&target] { return target.localEulerAngles(); },
        [&target](Vector3 degrees) { target.SetLocalEulerAngles(degrees); }, to, seconds);
}

Tween Color(Graphic& target, const engine::Color& to, float seconds) {
    return Start<engine::Color>(
        target, [&target] { return target.color(); },
        [&target](engine::Color color) { target.SetColor(color); }, to, seconds);
}

Tween Fade(CanvasGroup& target, float alpha, float seconds) {
    return To(
        target, [&target] { return target.alpha(); },
        [&target](float value) { target.SetAlpha(value); }, alpha, seconds);
}

Tween Fade(Graphic& target, float alpha, float seconds) {
    return To(
        target, [&target] { return target.color().a; },
        [&target](float value) {
            engine::Color color = target.color();
            color.a = value;
            target.SetColor(color);
        },
        alpha, seconds);
}

Tween To(Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
         float seconds) {
    return Start<float>(target, std::move(getter), std::move(setter), to, seconds);
}

int KillTweensOf(const Object& target, bool complete) {
    auto* runner = TweenRunner::Find();
    return runner ? runner->KillTweensOf(target, complete) : 0;
}

bool IsTweening(const Object& target) {
    auto* runner = TweenRunner::Find();
    return runner && runner->IsTweening(target);
}

}  // namespace engine::Tweens
