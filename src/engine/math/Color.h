#pragma once

#include "engine/math/Mathf.h"

#include <cstdint>

namespace engine {

struct Color;

// 8 bits per channel, as images and vertex colours store it.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
        : r(r), g(g), b(b), a(a) {}
    // Each channel clamped to [0, 1] and rounded to the nearest step; NaN becomes 0.
    explicit constexpr Color32(const Color& color);

    constexpr bool operator==(const Color32&) const = default;
};

// Linear channels, nominally in [0, 1] but free to go outside while being computed.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    explicit constexpr Color(const Color32& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // All four channels, alpha included; t is clamped to [0, 1].
    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }

    constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
// Channel by channel, as when tinting.
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}

namespace detail {
constexpr std::uint8_t ToByte(float channel) {
    // Written so that NaN fails the first test; casting it would be undefined.
    if (!(channel > 0.0f))
        return 0;
    if (channel >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
}
}  // namespace detail

constexpr Color32::Color32(const Color& c)
    : r(detail::ToByte(c.r)),
      g(detail::ToByte(c.g)),
      b(detail::ToByte(c.b)),
      a(detail::ToByte(c.a)) {}

}  // namespace engine
