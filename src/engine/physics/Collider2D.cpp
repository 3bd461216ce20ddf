/*
 * Tests points and rays against boxes and circles that lie in a plane of constant z. Boxes are
 * tested in the object's own space, where offset and size apply directly; circles are tested in
 * the world, from a centre and radius worked out anew on each call. A ray that starts inside is a
 * hit at distance 0, which the 3D shapes refuse. The caller fills in the hit's collider and
 * fraction.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Transform.h"
#include "engine/physics/Slab.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A world point (x, y) in the plane of the transform, in its own space.
Vector2 ToLocal(const Transform& t, const Vector2& point) {
    // The object's own z puts the point in the object's plane, so its depth adds nothing to the
    // local x and y.
    Vector3 local = t.InverseTransformPoint({point.x, point.y, t.position().z});
    return {local.x, local.y};
}

}  // namespace

bool BoxCollider2D::OverlapPoint(const Vector2& point) const {
    // With the offset taken away the box is centred on zero, and its edges count as inside: for a
    // width of 2, local x = 1 still overlaps.
    Vector2 local = ToLocal(*transform(), point) - offset();
    return std::fabs(local.x) <= m_size.x * 0.5f && std::fabs(local.y) <= m_size.y * 0.5f;
}

bool BoxCollider2D::Raycast(const Vector2& origin, const Vector2& direction, float maxDistance,
                            RaycastHit2D& hit) const {
    const Transform* t = transform();
    Vector2 o = ToLocal(*t, origin);
    Vector3 d3 = t->InverseTransformVector({direction.x, direction.y, 0.0f});
    Vector2 half = m_size * 0.5f;
    float lo[2] = {offset().x - half.x, offset().y - half.y};
    float hi[2] = {offset().x + half.x, offset().y + half.y};
    float oa[2] = {o.x, o.y};
    float da[2] = {d3.x, d3.y};
    detail::SlabEntry entry;
    if (!detail::SlabIntersect(oa, da, lo, hi, entry) || entry.entry > maxDistance)
        return false;
    // SlabIntersect has already refused a box behind the ray, so an entry of zero or less means
    // the origin is in the box or on its edge. No face was crossed, so the normal simply points
    // back along the ray.
    if (entry.entry <= 0.0f) {
        hit.point = origin;
        hit.normal = -direction;
        hit.distance = 0.0f;
        return true;
    }
    Vector3 normal;
    normal[entry.axis] = entry.side;
    Vector3 world = (t->rotation() * normal).normalized();
    hit.point = origin + direction * entry.entry;
    hit.normal = Vector2(world.x, world.y).normalized();
    hit.distance = entry.entry;
    return true;
}

Vector2 CircleCollider2D::WorldCenter() const {
    Vector3 center = transform()->TransformPoint({offset().x, offset().y, 0.0f});
    return {center.x, center.y};
}

float CircleCollider2D::WorldRadius() const {
    Vector3 scale = transform()->lossyScale();
    // The z scale is left out, as it has no effect on a flat shape.
    return m_radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

bool CircleCollider2D::OverlapPoint(const Vector2& point) const {
    float radius = WorldRadius();
    return (point - WorldCenter()).sqrMagnitude() <= radius * radius;
}

bool CircleCollider2D::Raycast(const Vector2& origin, const Vector2& direction, float maxDistance,
                               RaycastHit2D& hit) const {
    Vector2 center = WorldCenter();
    float radius = WorldRadius();
    Vector2 offsetFromCenter = origin - center;
    float entry = 0.0f;
    // From 5 units left of the centre, heading right at radius 2: b = -5, c2 = 25 - 4 = 21, the
    // root is 2 and the entry is 5 - 2 = 3.
    if (!detail::BallEntry(Vector2::Dot(offsetFromCenter, direction),
                           offsetFromCenter.sqrMagnitude() - radius * radius, entry) ||
        entry > maxDistance)
        return false;
    if (entry <= 0.0f) {
        hit.point = origin;
        hit.normal = -direction;
        hit.distance = 0.0f;
        return true;
    }
    hit.point = origin + direction * entry;
    hit.normal = (hit.point - center).normalized();
    hit.distance = entry;
    return true;
}

}  // namespace engine
