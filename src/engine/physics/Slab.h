#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

// Where a ray o + t d first meets an axis-aligned box [min, max] of N dimensions: the entry
// parameter, which axis it enters through and from which side. Inside the box from the start,
// `entry` is below zero. False when the line misses the box or the box lies behind the ray.
struct SlabEntry {
    float entry = 0.0f;
    int axis = 0;
    float side = -1.0f;  // the entered face's outward direction along `axis`
};

template <int N>
bool SlabIntersect(const float (&o)[N], const float (&d)[N], const float (&min)[N],
                   const float (&max)[N], SlabEntry& out) {
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < N; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < min[i] || o[i] > max[i])
                return false;
            continue;
        }
        float t1 = (min[i] - o[i]) / d[i];
        float t2 = (max[i] - o[i]) / d[i];
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            out.axis = i;
            out.side = d[i] > 0 ? -1.0f : 1.0f;
        }
        exit = std::min(exit, t2);
        if (enter > exit)
            return false;
    }
    if (exit < 0.0f)
        return false;
    out.entry = enter;
    return true;
}

// The smaller root of |o + t d - c|^2 = r^2 for a unit d, given b = (o - c) . d and
// c2 = |o - c|^2 - r^2: the parameter where the ray enters the ball (below zero when it starts
// inside). False when the line misses it or it lies behind the ray.
inline bool BallEntry(float b, float c2, float& entry) {
    float disc = b * b - c2;
    if (disc < 0.0f)
        return false;
    float root = std::sqrt(disc);
    if (-b + root < 0.0f)
        return false;
    entry = -b - root;
    return true;
}

}  // namespace engine::detail
