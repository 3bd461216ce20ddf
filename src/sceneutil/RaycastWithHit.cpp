/*
 * Wraps the physics queries so that each returns its hit record by value. The 3D calls and the ray
 * against 2D colliders fill a local record and return it, while the plain 2D cast passes on the
 * engine's result.
 */
#include "sceneutil/RaycastWithHit.h"

#include "engine/physics/Physics.h"

#include <array>

engine::RaycastHit RaycastWithHit::Raycast(const engine::Ray& ray) {
    // Returned whatever the query answers, so on a miss the caller gets the record without a
    // collider.
    engine::RaycastHit hit;
    engine::Physics::Raycast(ray, hit);
    return hit;
}

engine::RaycastHit RaycastWithHit::RaycastWithLengthAndLayerMask(const engine::Ray& ray,
                                                                 float maxDistance,
                                                                 int32_t layerMask) {
    engine::RaycastHit hit;
    engine::Physics::Raycast(ray, hit, maxDistance, layerMask);
    return hit;
}

engine::RaycastHit2D RaycastWithHit::Raycast2D(const engine::Vector2& origin,
                                               const engine::Vector2& direction) {
    return engine::Physics2D::Raycast(origin, direction);
}

engine::RaycastHit2D RaycastWithHit::Raycast2DWithLengthAndLayerMask(const engine::Ray& ray,
                                                                     float maxDistance,
                                                                     int32_t layerMask) {
    // Room for one record limits the query to a single hit, and an unfilled record is the answer
    // for a miss.
    std::array<engine::RaycastHit2D, 1> results;
    engine::Physics2D::GetRayIntersectionNonAlloc(ray, results, maxDistance, layerMask);
    return results[0];
}
