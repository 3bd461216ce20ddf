#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// A view of the scene along its object's forward axis, over the whole screen. Screen points
// are pixels with the origin at the bottom left, and their z is the distance in front of the
// camera in world units; viewport points are the same over 0..1.
class Camera : public Cloneable<Camera, Behaviour> {
public:
    // The first enabled camera on an active object, in creation order; null when there is none.
    static Camera* main();

    bool orthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Half the height of the view, in world units.
    float orthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    // The vertical field of view of a perspective camera, in degrees.
    float fieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float nearClipPlane() const { return m_nearClipPlane; }
    void SetNearClipPlane(float distance) { m_nearClipPlane = distance; }
    float farClipPlane() const { return m_farClipPlane; }
    void SetFarClipPlane(float distance) { m_farClipPlane = distance; }
    // Width over height: the screen's, until a value is set (ResetAspect goes back to it).
    float aspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    // The ray from the near plane through the screen point: along the view for an
    // orthographic camera, away from the camera for a perspective one.
    Ray ScreenPointToRay(const Vector3& position) const;
    Ray ViewportPointToRay(const Vector3& position) const;

private:
    // Half the view's height at `distance` in front of the camera.
    float HalfHeightAt(float distance) const;

    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    float m_fieldOfView = 60.0f;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    float m_aspect = 0.0f;  // 0: follow the screen
};

}  // namespace engine
