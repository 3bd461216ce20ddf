#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

Camera* Camera::main() {
    for (Camera* camera : FindObjectsOfTypeAll<Camera>()) {
        if (camera->isActiveAndEnabled())
            return camera;
    }
    return nullptr;
}

float Camera::aspect() const {
    if (m_aspect > 0.0f)
        return m_aspect;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::HalfHeightAt(float distance) const {
    if (m_orthographic)
        return m_orthographicSize;
    return std::tan(m_fieldOfView * 0.5f * Mathf::Deg2Rad) * distance;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    const Transform* t = transform();
    // The view ignores the camera object's scale.
    Vector3 local = Quaternion::Inverse(t->rotation()) * (position - t->position());
    float halfHeight = HalfHeightAt(local.z);
    if (halfHeight == 0.0f)
        return {0.5f, 0.5f, local.z};
    float halfWidth = halfHeight * aspect();
    return {(local.x / halfWidth + 1.0f) * 0.5f, (local.y / halfHeight + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    const Transform* t = transform();
    float halfHeight = HalfHeightAt(position.z);
    float halfWidth = halfHeight * aspect();
    Vector3 local{(position.x * 2.0f - 1.0f) * halfWidth, (position.y * 2.0f - 1.0f) * halfHeight,
                  position.z};
    return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    Vector3 viewport = WorldToViewportPoint(position);
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint({position.x / static_cast<float>(pixelWidth()),
                                 position.y / static_cast<float>(pixelHeight()), position.z});
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    return ViewportPointToRay({position.x / static_cast<float>(pixelWidth()),
                               position.y / static_cast<float>(pixelHeight()), 0.0f});
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
    Vector3 origin = ViewportToWorldPoint({position.x, position.y, m_nearClipPlane});
    if (m_orthographic)
        return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

}  // namespace engine
