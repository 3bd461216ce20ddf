#pragma once

#include "engine/math/Vector3.h"

#include <cmath>

namespace engine {

// A rotation as a quaternion (x, y, z, w). Angles are in degrees. Euler angles apply the
// rotation about z first, then x, then y: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right)
// * AngleAxis(z, forward). A default-constructed quaternion is the identity.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion identity() { return {}; }

    static Quaternion Euler(const Vector3& degrees) {
        return Euler(degrees.x, degrees.y, degrees.z);
    }
    static Quaternion Euler(float x, float y, float z);
    // Each angle in [0, 360). x comes back in [0, 90] or [270, 360); when x is at +-90 the y and
    // z turns are about the same axis, and the whole turn is reported in y with z = 0.
    Vector3 eulerAngles() const;

    // A zero axis gives the identity; any other axis need not be unit length.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // The rotation turning forward onto `forward` with its up as close to `up` as possible. A
    // zero forward gives the identity; an up parallel to forward is replaced by world up, or by
    // world right's plane when forward is vertical.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Along the shorter arc; t is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The smallest angle, in degrees within [0, 180], turning a into b.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Valid for quaternions of any non-zero length; a zero quaternion gives the identity.
    static Quaternion Inverse(const Quaternion& q) {
        float n = Dot(q, q);
        if (n == 0.0f)
            return identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }

    // A zero quaternion normalises to the identity, so it still rotates vectors sensibly.
    Quaternion normalized() const {
        float n = std::sqrt(Dot(*this, *this));
        if (n < 1e-12f)
            return identity();
        return {x / n, y / n, z / n, w / n};
    }

    constexpr Quaternion operator-() const { return {-x, -y, -z, -w}; }

    // Exact comparison of components; ApproxEqual compares rotations.
    constexpr bool operator==(const Quaternion&) const = default;
};

// (a * b) rotates by b first, then by a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v; q is expected to be unit length.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part: cheaper than q * v * q^-1.
    Vector3 u(q.x, q.y, q.z);
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

// q and -q are the same rotation, so either sign matches.
inline bool ApproxEqual(const Quaternion& a, const Quaternion& b, float eps = 1e-4f) {
    auto near = [eps](const Quaternion& p, const Quaternion& q) {
        return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps &&
               std::fabs(p.z - q.z) <= eps && std::fabs(p.w - q.w) <= eps;
    };
    return near(a, b) || near(a, -b);
}

}  // namespace engine
