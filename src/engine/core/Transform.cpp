#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Dividing out a zero scale would produce infinities; such an axis keeps scale 0.
float SafeDivide(float value, float by) {
    return std::fabs(by) < 1e-12f ? 0.0f : value / by;
}

}  // namespace

Transform* Transform::parent() const {
    GameObject* parentObject = gameObject()->m_parent;
    return parentObject ? parentObject->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* object = gameObject();
    GameObject* parentObject = newParent ? newParent->gameObject() : nullptr;
    if (parentObject == object->m_parent)
        return;
    if (newParent != nullptr && newParent->IsChildOf(this)) {
        Log::Error("Can't make '{}' a child of itself or of its own descendant '{}'",
                   object->name(), parentObject->name());
        return;
    }
    if (worldPositionStays) {
        // Work out the new local values first, so the object is already in place when a
        // change of activation runs its callbacks.
        Vector3 worldPosition = position();
        Quaternion worldRotation = rotation();
        Vector3 worldScale = lossyScale();
        if (newParent != nullptr) {
            Vector3 parentScale = newParent->lossyScale();
            m_localPosition = newParent->InverseTransformPoint(worldPosition);
            m_localRotation =
                (Quaternion::Inverse(newParent->rotation()) * worldRotation).normalized();
            m_localScale = Vector3(SafeDivide(worldScale.x, parentScale.x),
                                   SafeDivide(worldScale.y, parentScale.y),
                                   SafeDivide(worldScale.z, parentScale.z));
        } else {
            m_localPosition = worldPosition;
            m_localRotation = worldRotation;
            m_localScale = worldScale;
        }
    }
    object->Reparent(parentObject, parentObject ? parentObject->m_scene : object->m_scene);
    ParentChanged(worldPositionStays);
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->m_children.size());
}

Transform* Transform::GetChild(int index) const {
    const auto& children = gameObject()->m_children;
    if (index < 0 || index >= static_cast<int>(children.size())) {
        Log::Error("Transform child out of bounds: {} of {} in '{}'", index, children.size(),
                   gameObject()->name());
        return nullptr;
    }
    return children[static_cast<size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = gameObject()->Siblings();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == gameObject())
            return static_cast<int>(i);
    }
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = gameObject()->Siblings();
    int current = GetSiblingIndex();
    int target = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (current == target)
        return;
    auto owned = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(owned));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(gameObject()->Siblings().size()) - 1);
}

Transform* Transform::root() const {
    const Transform* current = this;
    while (Transform* up = current->parent())
        current = up;
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* current = this; current != nullptr; current = current->parent()) {
        if (current == ancestor)
            return true;
    }
    return false;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current != nullptr && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const auto& child : current->gameObject()->m_children) {
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        }
        current = next;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

// --- world placement

std::vector<const Transform*> Transform::PathFromRoot() const {
    std::vector<const Transform*> path;
    for (const Transform* current = this; current != nullptr; current = current->parent())
        path.push_back(current);
    std::reverse(path.begin(), path.end());
    return path;
}

template <typename Value, typename Local, typename Combine>
Value Transform::FoldFromRoot(Local local, Combine combine) const {
    auto path = PathFromRoot();
    Value value = local(*path.front());
    for (size_t i = 1; i < path.size(); ++i)
        value = combine(value, local(*path[i]));
    return value;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    return FoldFromRoot<Matrix4x4>(
        [](const Transform& t) {
            return Matrix4x4::TRS(t.m_localPosition, t.m_localRotation, t.m_localScale);
        },
        [](const Matrix4x4& world, const Matrix4x4& local) { return world * local; });
}

Vector3 Transform::position() const {
    Transform* up = parent();
    return up ? up->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vector3& worldPosition) {
    Transform* up = parent();
    m_localPosition = up ? up->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternion Transform::rotation() const {
    return FoldFromRoot<Quaternion>(
        [](const Transform& t) { return t.m_localRotation; },
        [](const Quaternion& world, const Quaternion& local) { return world * local; });
}

void Transform::SetRotation(const Quaternion& worldRotation) {
    Transform* up = parent();
    m_localRotation =
        (up ? Quaternion::Inverse(up->rotation()) * worldRotation : worldRotation).normalized();
}

void Transform::SetPositionAndRotation(const Vector3& worldPosition,
                                       const Quaternion& worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

Vector3 Transform::lossyScale() const {
    return FoldFromRoot<Vector3>(
        [](const Transform& t) { return t.m_localScale; },
        [](const Vector3& world, const Vector3& local) { return Vector3::Scale(world, local); });
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return localToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return localToWorldMatrix().MultiplyVector(vector);
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    return worldToLocalMatrix().MultiplyVector(vector);
}

}  // namespace engine
