#pragma once

#include "engine/core/Component.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// A 3D shape of a scene object that raycasts can hit, placed by the object's transform.
class Collider : public Component {
public:
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger) { m_isTrigger = trigger; }

    // Where the ray first enters the shape within maxDistance; a ray that starts inside the
    // shape does not hit it. Fills `hit` only when it hits.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

protected:
    Collider() = default;
    Collider(const Collider&) = default;

private:
    bool m_enabled = true;
    bool m_isTrigger = false;
};

// A box about `center`, in the object's own axes and scale.
class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    const Vector3& center() const { return m_center; }
    void SetCenter(const Vector3& center) { m_center = center; }
    const Vector3& size() const { return m_size; }
    void SetSize(const Vector3& size) { m_size = size; }

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    Vector3 m_center;
    Vector3 m_size = Vector3::one();
};

// A sphere about `center`; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    const Vector3& center() const { return m_center; }
    void SetCenter(const Vector3& center) { m_center = center; }
    float radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
};

}  // namespace engine
