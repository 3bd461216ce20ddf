#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {

// A canvas below another one gives its graphics its own sorting order.
int SortingOrderAt(const GameObject& object, int inherited) {
    auto* canvas = object.GetComponent<Canvas>();
    return canvas != nullptr && canvas->isActiveAndEnabled() ? canvas->sortingOrder() : inherited;
}

bool Contains(const Graphic& graphic, const Matrix4x4& toWorld, const Vector2& point) {
    RectTransform* rectTransform = graphic.rectTransform();
    if (rectTransform == nullptr || !graphic.isActiveAndEnabled() || !graphic.raycastTarget())
        return false;
    Vector3 local = toWorld.inverse().MultiplyPoint3x4({point.x, point.y, 0.0f});
    return rectTransform->rect().Contains({local.x, local.y});
}

}  // namespace

void GraphicRaycaster::Raycast(Canvas& canvas, const Vector2& screenPosition,
                               std::vector<RaycastResult>& hits, int& depth) {
    struct Pending {
        GameObject* object;
        Matrix4x4 parentToWorld;
        int sortingOrder;
    };
    Transform* canvasParent = canvas.transform()->parent();
    // World matrices are carried down the walk, so a deep hierarchy costs one product per
    // object and never a walk up to the root. The walk itself keeps its own stack.
    std::vector<Pending> pending{
        {canvas.gameObject(),
         canvasParent ? canvasParent->localToWorldMatrix() : Matrix4x4::identity(),
         canvas.sortingOrder()}};
    while (!pending.empty()) {
        Pending at = pending.back();
        pending.pop_back();
        GameObject& object = *at.object;
        // A group that blocks no raycasts lets the pointer through all of its part of the tree.
        if (!object.activeInHierarchy() || CanvasGroup::StopsRaycasts(object))
            continue;
        const Transform& transform = *object.transform();
        Matrix4x4 toWorld =
            at.parentToWorld * Matrix4x4::TRS(transform.localPosition(), transform.localRotation(),
                                              transform.localScale());
        int sortingOrder = SortingOrderAt(object, at.sortingOrder);
        int objectDepth = depth++;
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (Contains(*graphic, toWorld, screenPosition))
                hits.push_back({&object, graphic, sortingOrder, objectDepth, screenPosition});
        }
        for (int i = transform.childCount() - 1; i >= 0; --i)
            pending.push_back({transform.GetChild(i)->gameObject(), toWorld, sortingOrder});
    }
}

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(const Vector2& screenPosition) {
    std::vector<RaycastResult> hits;
    int depth = 0;
    for (Canvas* canvas : Canvas::ActiveRootCanvases())
        Raycast(*canvas, screenPosition, hits, depth);
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return hits;
}

}  // namespace engine
