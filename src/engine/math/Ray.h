#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A half-line. The direction is unit length (zero if given a zero direction), so GetPoint's
// distance is in world units.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction)
        : origin(origin), direction(direction.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
