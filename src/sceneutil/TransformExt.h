#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

// Short calls on transforms for the scripts: each replaces some components of a placement and
// keeps the others, where a script would otherwise read, change and write back a vector.
class TransformExt {
public:
    static void SetPosX(engine::Transform& t, float x);
    static void SetPosY(engine::Transform& t, float y);
    static void SetPosZ(engine::Transform& t, float z);
    static void SetPosXY(engine::Transform& t, float x, float y);
    static void SetLocalPosX(engine::Transform& t, float x);
    static void SetLocalPosY(engine::Transform& t, float y);
    static void SetLocalPosZ(engine::Transform& t, float z);
    static void SetLocalPosXY(engine::Transform& t, float x, float y);
    static void SetLocalScaleX(engine::Transform& t, float scale);
    static void SetLocalScaleY(engine::Transform& t, float scale);
    static void SetLocalScaleXY(engine::Transform& t, float scale);
    // Keeps the local angles about x and z.
    static void SetLocalRotationY(engine::Transform& t, float rotation);
    static void SetAnchoredPosXY(engine::RectTransform& t, float x, float y);
    static void SetAnchoredPosX(engine::RectTransform& t, float value);
    static void SetAnchoredPosY(engine::RectTransform& t, float value);

    // Destroys the object of every child, last child first; it takes effect at the end of the
    // frame.
    static void DestroyAllChildren(engine::Transform& t);
    // The layer of the object and of everything below it, the object first, each child's
    // subtree before the next child. Walks without recursion: a hierarchy a script built may be
    // deeper than the call stack.
    static void SetLayer(engine::Transform& t, int layer);
    // An endless spin about the local z axis, one turn (towards -360 degrees) per onceDuration
    // seconds, linear, until the caller kills it.
    static engine::Tween DORotateLoop(engine::Transform& t, float onceDuration);
    // The top-left world corner of the transform's rectangle; the transform must be a
    // RectTransform.
    static engine::Vector3 GetWorldCorner(engine::Transform& t);
    // The screen position (pixels, origin bottom left) of the rectangle's bottom-left world
    // corner as the main camera sees it, with the size given (not the element's own).
    static engine::Rect GetScreenRect(engine::Transform& t, const engine::Vector2& size);
};
