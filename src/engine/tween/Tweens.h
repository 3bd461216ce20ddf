#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace engine {

class CanvasGroup;
class Graphic;
class Object;
class Transform;

// Tweens of the current world. Each starts at once: its start value is read in its first step,
// in the PostLateUpdate phase of this frame, and it moves with the scaled frame time until it
// stands exactly on its end value. Every tween is of a target object: KillTweensOf reaches it,
// and it stops silently (no OnComplete) once the object is destroyed. The default ease is
// OutQuad. A callback that throws is logged and the tweens go on; a tween made inside a
// callback takes its first step in the next frame, and killing from inside a callback is safe.
namespace Tweens {

// The local scale.
Tween Scale(Transform& target, const Vector3& to, float seconds);
// The local rotation through Euler angles (degrees), from the current local angles to `to`
// without wrapping, so that (0, 0, -360) is one whole turn.
Tween LocalRotate(Transform& target, const Vector3& to, float seconds);
// The whole colour, alpha included.
Tween Color(Graphic& target, const engine::Color& to, float seconds);
// The group's alpha.
Tween Fade(CanvasGroup& target, float alpha, float seconds);
// Only the alpha of the colour.
Tween Fade(Graphic& target, float alpha, float seconds);
// Any float, through a getter and a setter, as a tween of `target`: the setter is called only
// while the target lives. What the getter or the setter throws is logged and ends the tween.
Tween To(Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
         float seconds);

// Kills every tween and sequence of `target`, and every tween of it inside a sequence of
// another; returns how many. complete: each first jumps to its end and runs its OnComplete.
int KillTweensOf(const Object& target, bool complete = false);
bool IsTweening(const Object& target);

}  // namespace Tweens
}  // namespace engine
