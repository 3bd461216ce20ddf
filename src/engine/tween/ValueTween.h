#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenCore.h"

#include <functional>
#include <utility>

namespace engine {

namespace detail {
// a + (b - a) * t, unclamped: t = k gives where the k-th incremental loop starts.
inline float TweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector3 TweenLerp(const Vector3& a, const Vector3& b, float t) {
    return {TweenLerp(a.x, b.x, t), TweenLerp(a.y, b.y, t), TweenLerp(a.z, b.z, t)};
}
inline Color TweenLerp(const Color& a, const Color& b, float t) {
    return {TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t),
            TweenLerp(a.a, b.a, t)};
}
}  // namespace detail

// A tween of one value of type T (float, Vector3, Color) read and written through a getter and
// a setter, from the value the getter gives when it starts to `to`. Its two ends are shown as
// they are, never recomputed, so a tween ends exactly on its end value.
template <typename T>
class ValueTween final : public TweenCore {
public:
    ValueTween(Object& target, std::function<T()> getter, std::function<void(T)> setter, T to,
               double seconds)
        : TweenCore(&target, Ease::OutQuad),
          m_getter(std::move(getter)),
          m_setter(std::move(setter)),
          m_to(to) {
        SetDuration(seconds);
    }

private:
    bool Begin() override {
        return Invoke([this] { m_from = m_getter(); }, "getter");
    }

    void Render(int loop, double t) override {
        T from = m_from;
        T to = m_to;
        if (loopType() == LoopType::Incremental && loop > 0) {
            from = detail::TweenLerp(m_from, m_to, static_cast<float>(loop));
            to = detail::TweenLerp(m_from, m_to, static_cast<float>(loop) + 1.0f);
        }
        const T value =
            t >= 1 ? to : (t <= 0 ? from : detail::TweenLerp(from, to, static_cast<float>(t)));
        // A setter that throws would throw every frame: the tween ends at the first.
        if (!Invoke([&] { m_setter(value); }, "setter"))
            Stop();
    }

    std::function<T()> m_getter;
    std::function<void(T)> m_setter;
    T m_from{};
    T m_to;
};

}  // namespace engine
