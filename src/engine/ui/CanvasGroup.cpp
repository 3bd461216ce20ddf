#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

namespace {

// Visits the enabled groups from `object` up to the root.
template <typename Visit>
void ForEachGroupUp(const GameObject& object, Visit&& visit) {
    for (const Transform* at = object.transform(); at != nullptr; at = at->parent()) {
        for (const CanvasGroup* group : at->gameObject()->GetComponents<CanvasGroup>()) {
            if (group->enabled())
                visit(*group);
        }
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroupUp(object,
                   [&](const CanvasGroup& group) { allowed = allowed && group.interactable(); });
    return allowed;
}

bool CanvasGroup::StopsRaycasts(const GameObject& object) {
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (group->enabled() && !group->blocksRaycasts())
            return true;
    }
    return false;
}

float CanvasGroup::GroupAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroupUp(object, [&](const CanvasGroup& group) { alpha *= group.alpha(); });
    return alpha;
}

}  // namespace engine
