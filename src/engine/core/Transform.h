#pragma once

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace engine {

// Position, rotation and scale of a scene object relative to its parent, and the object's
// place in the hierarchy (parent, ordered children, sibling index). The hierarchy itself is
// owned by the GameObjects; a Transform is its view of it.
class Transform : public Cloneable<Transform, Component> {
public:
    Transform() = default;
    Transform(const Transform&) = default;

    // --- hierarchy
    Transform* parent() const;
    // worldPositionStays keeps the world position, rotation and (as far as a scale can be kept)
    // scale; otherwise the local values are kept. Moving an object under itself is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;
    // A descendant by name, or by a path of names separated by "/".
    Transform* Find(const std::string& path) const;

    // --- local placement
    const Vector3& localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& position) { m_localPosition = position; }
    const Quaternion& localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& rotation) { m_localRotation = rotation.normalized(); }
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& scale) { m_localScale = scale; }
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        m_localRotation = Quaternion::Euler(degrees);
    }

    // --- world placement
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // The world scale, exact as long as no parent combines rotation with uneven scale.
    Vector3 lossyScale() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    void Translate(const Vector3& translation) { SetPosition(position() + translation); }
    void Rotate(const Vector3& eulerDegrees) {
        SetLocalRotation(m_localRotation * Quaternion::Euler(eulerDegrees));
    }

protected:
    friend class GameObject;
    // Called after the object moved to another parent (or was made under one), so a transform
    // that places itself relative to its parent's area can follow. worldPositionStays tells
    // whether the world placement was kept (the local one changed) or the local one was.
    virtual void ParentChanged(bool /*worldPositionStays*/) {}

private:
    // World values fold the local ones from the root down; the path is walked up without
    // recursion, for hierarchies deeper than the call stack.
    std::vector<const Transform*> PathFromRoot() const;
    template <typename Value, typename Local, typename Combine>
    Value FoldFromRoot(Local local, Combine combine) const;

    Vector3 m_localPosition = Vector3::zero();
    Quaternion m_localRotation = Quaternion::identity();
    Vector3 m_localScale = Vector3::one();
};

}  // namespace engine
