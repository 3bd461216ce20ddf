/*
 * Answers ray queries by asking each matching collider in turn and keeping the nearest hit, or a
 * sorted list of them. Nothing is kept between calls: the candidates are gathered anew each time,
 * so a collider that was moved, disabled or put on another layer is seen as it now stands. The
 * shapes report only geometry; the queries here add the collider and, in 2D, the fraction.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// The colliders a query sees: enabled, on an active object whose layer is in the mask.
template <typename C>
std::vector<C*> Candidates(int32_t layerMask) {
    // The order in which colliders are found is kept, and it settles ties between equally distant
    // hits.
    std::vector<C*> found;
    for (C* collider : Object::FindObjectsOfTypeAll<C>()) {
        const GameObject* object = collider->gameObject();
        if (collider->enabled() && object && object->activeInHierarchy() &&
            LayerMask::Contains(layerMask, object->layer()))
            found.push_back(collider);
    }
    return found;
}

}  // namespace

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

RaycastHit2D::operator bool() const {
    return collider.get() != nullptr;
}

Transform* RaycastHit2D::transform() const {
    return collider ? collider->transform() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask) {
    // Emptied before the checks, so a refused query cannot leave an earlier call's hit behind.
    hit = {};
    // Written as a negated comparison so that NaN is refused together with negative distances;
    // zero and infinity pass.
    if (ray.direction == Vector3::zero() || !(maxDistance >= 0.0f))
        return false;
    for (Collider* collider : Candidates<Collider>(layerMask)) {
        RaycastHit candidate;
        // An empty hit has distance 0, which no candidate could beat, so the first one is taken by
        // the collider check. After that only a strictly nearer hit replaces it.
        if (collider->Raycast(ray, maxDistance, candidate) &&
            (!hit.collider || candidate.distance < hit.distance)) {
            candidate.collider = collider;
            hit = candidate;
        }
    }
    return hit.collider.get() != nullptr;
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                int32_t layerMask) {
    RaycastHit2D best;
    // The shapes need a unit direction for their results to be distances: (3, 4) with distance 10
    // reaches 10 units, not 50.
    Vector2 unit = direction.normalized();
    if (unit == Vector2::zero() || !(distance >= 0.0f))
        return best;
    for (Collider2D* collider : Candidates<Collider2D>(layerMask)) {
        RaycastHit2D candidate;
        if (collider->Raycast(origin, unit, distance, candidate) &&
            (!best || candidate.distance < best.distance)) {
            candidate.collider = collider;
            best = candidate;
        }
    }
    // A hit at 2.5 in a query of length 10 gives 0.25. An infinite or zero length keeps the
    // default 0, avoiding a division that has no useful result.
    if (best && std::isfinite(distance) && distance > 0.0f)
        best.fraction = best.distance / distance;
    return best;
}

int Physics2D::GetRayIntersectionNonAlloc(const Ray& ray, std::span<RaycastHit2D> results,
                                          float distance, int32_t layerMask) {
    // A ray that runs parallel to the colliders' planes never crosses them, and the division by
    // direction.z below relies on this check.
    if (results.empty() || std::fabs(ray.direction.z) < 1e-12f || !(distance >= 0.0f))
        return 0;
    std::vector<RaycastHit2D> hits;
    for (Collider2D* collider : Candidates<Collider2D>(layerMask)) {
        // Where the ray crosses the collider's plane.
        float along = (collider->transform()->position().z - ray.origin.z) / ray.direction.z;
        // A negative value means the plane lies behind the origin. From z = -10 with direction z
        // 0.5, the plane z = 0 is met at 20.
        if (along < 0.0f || along > distance)
            continue;
        Vector3 at = ray.GetPoint(along);
        Vector2 point{at.x, at.y};
        if (!collider->OverlapPoint(point))
            continue;
        RaycastHit2D hit;
        hit.collider = collider;
        hit.point = point;
        hit.normal = {0.0f, 0.0f};
        hit.distance = along;
        hit.fraction = std::isfinite(distance) && distance > 0.0f ? along / distance : 0.0f;
        hits.push_back(std::move(hit));
    }
    // All hits are gathered before sorting, so a short span receives the nearest ones rather than
    // the first found.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.distance < b.distance;
    });
    // Entries of results past the returned count are left as they were.
    size_t count = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), count, results.begin());
    return static_cast<int>(count);
}

}  // namespace engine
