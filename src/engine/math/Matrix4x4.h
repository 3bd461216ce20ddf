#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// A 4x4 matrix acting on column vectors (M * p), stored column-major: element (row, col) is
// m[col * 4 + row]. A default-constructed matrix is the identity.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
            c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static constexpr Matrix4x4 identity() { return {}; }
    static constexpr Matrix4x4 zero() { return {{}, {}, {}, {}}; }

    // Translation * rotation * scale: a point is scaled, then rotated, then moved.
    static Matrix4x4 TRS(const Vector3& translation, const Quaternion& rotation,
                         const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& translation);
    // Rotation is expected to be unit length.
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);

    // Elements by (row, col), each 0..3; anything else throws std::out_of_range.
    float& operator()(int row, int col);
    float operator()(int row, int col) const;
    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    // The translation part.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // The general inverse; a singular matrix (columns dependent to within float precision) has
    // none and gives the zero matrix.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;

    // Full transform including the projective divide by the resulting w.
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform: the bottom row is taken to be (0, 0, 0, 1). Cheaper than MultiplyPoint.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // The upper 3x3 only: directions and offsets ignore translation.
    Vector3 MultiplyVector(const Vector3& vector) const;

    // Exact comparison; ApproxEqual for computed values.
    bool operator==(const Matrix4x4& other) const;
};

// (a * b) applies b first, then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

bool ApproxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f);

}  // namespace engine
