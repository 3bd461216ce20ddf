#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// A 2D shape in the plane z = its object's z, placed by the object's transform (its rotation
// about z and its scale in x and y).
class Collider2D : public Component {
public:
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const Vector2& offset() const { return m_offset; }
    void SetOffset(const Vector2& offset) { m_offset = offset; }

    // Whether the world point (x, y) lies in the shape.
    virtual bool OverlapPoint(const Vector2& point) const = 0;
    // Where the ray from `origin` along the unit `direction` first meets the shape within
    // maxDistance; a ray that starts inside the shape hits it at its origin. Fills `hit` only
    // when it hits (fraction left to the caller).
    virtual bool Raycast(const Vector2& origin, const Vector2& direction, float maxDistance,
                         RaycastHit2D& hit) const = 0;

protected:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;

private:
    bool m_enabled = true;
    Vector2 m_offset;
};

class BoxCollider2D : public Cloneable<BoxCollider2D, Collider2D> {
public:
    const Vector2& size() const { return m_size; }
    void SetSize(const Vector2& size) { m_size = size; }

    bool OverlapPoint(const Vector2& point) const override;
    bool Raycast(const Vector2& origin, const Vector2& direction, float maxDistance,
                 RaycastHit2D& hit) const override;

private:
    Vector2 m_size = Vector2::one();
};

// A circle; its radius grows with the larger of the object's x and y scale.
class CircleCollider2D : public Cloneable<CircleCollider2D, Collider2D> {
public:
    float radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

    bool OverlapPoint(const Vector2& point) const override;
    bool Raycast(const Vector2& origin, const Vector2& direction, float maxDistance,
                 RaycastHit2D& hit) const override;

private:
    Vector2 WorldCenter() const;
    float WorldRadius() const;

    float m_radius = 0.5f;
};

}  // namespace engine
