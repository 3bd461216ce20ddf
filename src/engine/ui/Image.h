#pragma once

#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (or a plain coloured rectangle, without one) of the user interface. A sliced image
// keeps its sprite's borders at their size and stretches the middle; a filled one shows
// fillAmount of its rectangle, from the side fillOrigin names (0: left or bottom, 1: right or
// top), as a progress bar does.
class Image : public Cloneable<Image, Graphic> {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };

    Sprite* sprite() const { return m_sprite.get(); }
    void SetSprite(Sprite* sprite) { m_sprite = sprite; }
    Type type() const { return m_type; }
    void SetType(Type type) { m_type = type; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    float fillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount) { m_fillAmount = Mathf::Clamp01(amount); }

private:
    friend void RegisterUiComponentTypes();
    Ref<Sprite> m_sprite;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.0f;
};

}  // namespace engine
