#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>

// Physics raycasts whose hit record is the result (scripts cannot take output parameters);
// a record without a collider means nothing was hit.
class RaycastWithHit {
public:
    static engine::RaycastHit Raycast(const engine::Ray& ray);
    static engine::RaycastHit RaycastWithLengthAndLayerMask(const engine::Ray& ray,
                                                            float maxDistance, int32_t layerMask);
    static engine::RaycastHit2D Raycast2D(const engine::Vector2& origin,
                                          const engine::Vector2& direction);
    // A 3D ray (from the camera through a screen point, say) against the 2D colliders: the
    // first hit only.
    static engine::RaycastHit2D Raycast2DWithLengthAndLayerMask(const engine::Ray& ray,
                                                                float maxDistance,
                                                                int32_t layerMask);
};
