#pragma once

namespace engine {

// A row or column of a Matrix4x4; only what the matrix needs.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    constexpr bool operator==(const Vector4&) const = default;
};

}  // namespace engine
