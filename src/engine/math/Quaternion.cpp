#include "engine/math/Quaternion.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Below this cos(x) the y and z axes are treated as one (gimbal lock). Under it, y and z split
// by float noise would not survive being stored as float degrees, so x = +-90 input reads back
// with z = 0. x itself is kept, so folding z into y for an x merely near 90 is off by only
// about cos(x) times z: well under 0.02 degrees.
constexpr double kGimbalCos = 1e-4;

// The quaternion of the rotation matrix with columns right, up and forward (orthonormal).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Divide by the largest of the four candidate components to stay well conditioned.
    float trace = r.x + u.y + f.z;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    }
    if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        return {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    }
    if (u.y > f.z) {
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        return {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    }
    float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    return {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
}

float ToDegrees360(double radians) {
    return Mathf::Repeat(static_cast<float>(radians * kRadToDeg), 360.0f);
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    // qY * qX * qZ multiplied out, in double so that round trips stay tight.
    double hx = x * kDegToRad * 0.5, hy = y * kDegToRad * 0.5, hz = z * kDegToRad * 0.5;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    return {static_cast<float>(sx * cy * cz + cx * sy * sz),
            static_cast<float>(cx * sy * cz - sx * cy * sz),
            static_cast<float>(cx * cy * sz - sx * sy * cz),
            static_cast<float>(cx * cy * cz + sx * sy * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0.0)
        return Vector3::zero();
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;

    // The rotation matrix R = Ry * Rx * Rz has R12 = -sin(x), R10 = cos(x) sin(z),
    // R11 = cos(x) cos(z), R02 = sin(y) cos(x), R22 = cos(y) cos(x).
    double m12 = 2.0 * (qy * qz - qw * qx);
    double m10 = 2.0 * (qx * qy + qw * qz);
    double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double sinX = -m12;
    double cosX = std::hypot(m10, m11);
    double ax = std::atan2(sinX, cosX);
    double ay, az;
    if (cosX > kGimbalCos) {
        double m02 = 2.0 * (qx * qz + qw * qy);
        double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // With cos(x) = 0 only y - z (x = 90) or y + z (x = -90) matters; put it all in y.
        // R00 and R20 then hold its cosine and minus its sine.
        double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        double m20 = 2.0 * (qx * qz - qw * qy);
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {ToDegrees360(ax), ToDegrees360(ay), ToDegrees360(az)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 unit = axis.normalized();
    if (unit == Vector3::zero())
        return identity();
    double half = degrees * kDegToRad * 0.5;
    float s = static_cast<float>(std::sin(half));
    return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero())
        return identity();
    Vector3 r = Vector3::Cross(up.normalized(), f).normalized();
    if (r == Vector3::zero())
        r = Vector3::Cross(Vector3::up(), f).normalized();
    // Still parallel: forward is vertical, so turn about the x axis only.
    if (r == Vector3::zero())
        r = Vector3::right();
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f).normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    float cosTheta = Dot(a, b);
    Quaternion end = b;
    if (cosTheta < 0.0f) {
        end = -b;
        cosTheta = -cosTheta;
    }
    float wa, wb;
    if (cosTheta > 0.9995f) {
        // Nearly the same rotation: sin(theta) is too small to divide by, and lerp is as good.
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(cosTheta);
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion(a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb,
                      a.w * wa + end.w * wb)
        .normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // atan2 of the relative rotation keeps small angles accurate, where acos(dot) would not.
    Quaternion d = Inverse(a) * b;
    double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(double(d.w))) * kRadToDeg);
}

}  // namespace engine
