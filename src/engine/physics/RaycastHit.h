#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Collider2D;
class Transform;

// What a 3D raycast hit: empty (no collider) when it hit nothing.
struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;

    Transform* transform() const;
};

// What a 2D raycast hit: empty (no collider) when it hit nothing. `distance` is along the
// ray, from its origin; `fraction` is that distance over the query's length (0 for a query
// without a limit).
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;

    Transform* transform() const;
    explicit operator bool() const;
};

}  // namespace engine
