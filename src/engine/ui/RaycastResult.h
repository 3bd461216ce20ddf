#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

// One graphic under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;  // of the canvas the graphic is drawn in
    int depth = 0;         // its place in drawing order: higher is drawn later, in front
    Vector2 screenPosition;

    bool isValid() const { return gameObject.get() != nullptr; }
};

}  // namespace engine
