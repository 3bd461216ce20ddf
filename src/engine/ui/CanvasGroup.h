#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

// Settings for a whole part of the user interface at once: the alpha its graphics are drawn
// with, whether its widgets can be used, and whether its graphics can be hit at all (a panel
// fading out lets the pointer through to what lies behind it). Groups nest: each one below
// another multiplies its alpha and can only take permissions away.
class CanvasGroup : public Cloneable<CanvasGroup, Behaviour> {
public:
    float alpha() const { return m_alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }

    // Whether the enabled groups on `object` and its ancestors let its widgets be used.
    static bool AllowsInteraction(const GameObject& object);
    // Whether an enabled group on `object` itself keeps it and everything below it from being
    // hit.
    static bool StopsRaycasts(const GameObject& object);
    // The product of the alphas of the enabled groups on `object` and its ancestors.
    static float GroupAlpha(const GameObject& object);

private:
    friend void RegisterUiComponentTypes();
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

}  // namespace engine
