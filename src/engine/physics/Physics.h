#pragma once

#include "engine/math/Ray.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <limits>
#include <span>

namespace engine {

// 3D queries over the enabled colliders of active objects.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray enters within maxDistance, among objects whose layer is in
    // layerMask; false (and `hit` emptied) when there is none.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = LayerMask::kDefaultRaycastLayers);
};

// 2D queries over the enabled 2D colliders of active objects.
class Physics2D {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider met from `origin` along `direction` within distance; an empty hit
    // when there is none.
    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction,
                                float distance = kInfinity,
                                int32_t layerMask = LayerMask::kDefaultRaycastLayers);
    // The 2D colliders a 3D ray (from a camera, say) passes through, each where the ray
    // crosses its plane, nearest first; fills at most results.size() and returns how many.
    static int GetRayIntersectionNonAlloc(const Ray& ray, std::span<RaycastHit2D> results,
                                          float distance = kInfinity,
                                          int32_t layerMask = LayerMask::kDefaultRaycastLayers);
};

}  // namespace engine
