/*
 * Changes single components of a transform's placement by reading the current vector, replacing
 * the named parts and writing the whole back. The world, local and anchored setters all follow
 * this pattern and keep no state between calls. The rest act on a hierarchy, start an endless
 * tween or measure a rectangle; the measuring calls accept a plain Transform and throw when it is
 * not a RectTransform.
 */
#include "sceneutil/TransformExt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

const engine::RectTransform& RectOf(const Transform& t) {
    // The check is made at run time because callers hold a Transform. Throwing with the object's
    // name tells a script which object was wrong.
    auto* rect = dynamic_cast<const engine::RectTransform*>(&t);
    if (!rect)
        throw std::invalid_argument(t.gameObject()->name() + " has no RectTransform");
    return *rect;
}

}  // namespace

void TransformExt::SetPosX(Transform& t, float x) {
    Vector3 p = t.position();
    t.SetPosition({x, p.y, p.z});
}
void TransformExt::SetPosY(Transform& t, float y) {
    Vector3 p = t.position();
    t.SetPosition({p.x, y, p.z});
}
void TransformExt::SetPosZ(Transform& t, float z) {
    Vector3 p = t.position();
    t.SetPosition({p.x, p.y, z});
}
void TransformExt::SetPosXY(Transform& t, float x, float y) {
    t.SetPosition({x, y, t.position().z});
}
void TransformExt::SetLocalPosX(Transform& t, float x) {
    Vector3 p = t.localPosition();
    t.SetLocalPosition({x, p.y, p.z});
}
void TransformExt::SetLocalPosY(Transform& t, float y) {
    Vector3 p = t.localPosition();
    t.SetLocalPosition({p.x, y, p.z});
}
void TransformExt::SetLocalPosZ(Transform& t, float z) {
    Vector3 p = t.localPosition();
    t.SetLocalPosition({p.x, p.y, z});
}
void TransformExt::SetLocalPosXY(Transform& t, float x, float y) {
    t.SetLocalPosition({x, y, t.localPosition().z});
}
void TransformExt::SetLocalScaleX(Transform& t, float scale) {
    Vector3 s = t.localScale();
    t.SetLocalScale({scale, s.y, s.z});
}
void TransformExt::SetLocalScaleY(Transform& t, float scale) {
    Vector3 s = t.localScale();
    t.SetLocalScale({s.x, scale, s.z});
}
void TransformExt::SetLocalScaleXY(Transform& t, float scale) {
    t.SetLocalScale({scale, scale, t.localScale().z});
}
void TransformExt::SetLocalRotationY(Transform& t, float rotation) {
    Vector3 angles = t.localEulerAngles();
    t.SetLocalEulerAngles({angles.x, rotation, angles.z});
}
void TransformExt::SetAnchoredPosXY(engine::RectTransform& t, float x, float y) {
    t.SetAnchoredPosition({x, y});
}
void TransformExt::SetAnchoredPosX(engine::RectTransform& t, float value) {
    t.SetAnchoredPosition({value, t.anchoredPosition().y});
}
void TransformExt::SetAnchoredPosY(engine::RectTransform& t, float value) {
    t.SetAnchoredPosition({t.anchoredPosition().x, value});
}

void TransformExt::DestroyAllChildren(Transform& t) {
    // Counting down keeps the remaining indices valid whether or not a child leaves the list at
    // once. Without children the loop starts at -1 and does not run.
    for (int i = t.childCount() - 1; i >= 0; --i)
        engine::Object::Destroy(t.GetChild(i)->gameObject());
}

void TransformExt::SetLayer(Transform& t, int layer) {
    t.gameObject()->ForEachInHierarchy([layer](engine::GameObject& object) {
        object.SetLayer(layer);
        return engine::HierarchyStep::Descend;
    });
}

engine::Tween TransformExt::DORotateLoop(Transform& t, float onceDuration) {
    // Incremental loops start where the last one ended, so the turns run to -360, then -720 and so
    // on. Linear easing keeps the speed even across the joins; an easing that slows at the ends
    // would make the spin falter once per turn.
    engine::Tween tween = engine::Tweens::LocalRotate(t, {0.0f, 0.0f, -360.0f}, onceDuration);
    tween.SetLoops(-1, engine::LoopType::Incremental).SetEase(engine::Ease::Linear);
    return tween;
}

Vector3 TransformExt::GetWorldCorner(Transform& t) {
    // Corner 1 is the top left; GetScreenRect uses corner 0, the bottom left.
    return RectOf(t).GetWorldCorners()[1];
}

engine::Rect TransformExt::GetScreenRect(Transform& t, const Vector2& size) {
    // Looked up at each call, so a change of main camera is followed. A missing camera is reported
    // before a missing RectTransform.
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        throw std::runtime_error("there is no main camera");
    Vector3 screen = camera->WorldToScreenPoint(RectOf(t).GetWorldCorners()[0]);
    // The depth in screen.z is dropped, and size is passed through without scaling.
    return {{screen.x, screen.y}, size};
}
