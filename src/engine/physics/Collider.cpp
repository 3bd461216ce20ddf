/*
 * Finds where a world ray enters a box or a sphere from outside. The box test carries the ray into
 * the object's space, while the sphere test works out the sphere's world centre and radius. Both
 * leave the solving to the slab helpers and fill the hit only once it is accepted, except for its
 * collider, which the caller sets.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Transform.h"
#include "engine/physics/Slab.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Transform* t = transform();
    // In the box's own space the box is axis-aligned; the map is affine, so the ray parameter
    // (a world distance, the direction being unit length) is the same in both spaces.
    Vector3 o = t->InverseTransformPoint(ray.origin);
    // The direction must keep its scaled length. Under a scale of 2, a face 10 units away is 5
    // local units off and d is 0.5 long, so 5 / 0.5 still gives 10.
    Vector3 d = t->InverseTransformVector(ray.direction);
    Vector3 half = m_size * 0.5f;
    float lo[3] = {m_center.x - half.x, m_center.y - half.y, m_center.z - half.z};
    float hi[3] = {m_center.x + half.x, m_center.y + half.y, m_center.z + half.z};
    float oa[3] = {o.x, o.y, o.z};
    float da[3] = {d.x, d.y, d.z};
    detail::SlabEntry entry;
    // A start inside the box gives a negative entry and is refused.
    if (!detail::SlabIntersect(oa, da, lo, hi, entry) || entry.entry < 0.0f ||
        entry.entry > maxDistance)
        return false;
    Vector3 normal;
    normal[entry.axis] = entry.side;
    hit.point = ray.GetPoint(entry.entry);
    hit.normal = (t->rotation() * normal).normalized();
    hit.distance = entry.entry;
    return true;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Transform* t = transform();
    Vector3 center = t->TransformPoint(m_center);
    Vector3 scale = t->lossyScale();
    // A sphere stays a sphere under uneven scale: radius 0.5 with scale (1, -3, 2) gives 1.5.
    float radius =
        m_radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    Vector3 offset = ray.origin - center;
    float entry = 0.0f;
    if (!detail::BallEntry(Vector3::Dot(offset, ray.direction),
                           Vector3::Dot(offset, offset) - radius * radius, entry) ||
        entry < 0.0f || entry > maxDistance)
        return false;
    hit.point = ray.GetPoint(entry);
    hit.normal = (hit.point - center).normalized();
    hit.distance = entry;
    return true;
}

}  // namespace engine
