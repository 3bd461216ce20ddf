#pragma once

#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (or a plain coloured rectangle, without one) of the user interface.
class Image : public Cloneable<Image, Graphic> {
public:
    Sprite* sprite() const { return m_sprite.get(); }
    void SetSprite(Sprite* sprite) { m_sprite = sprite; }

private:
    friend void RegisterUiComponentTypes();
    Ref<Sprite> m_sprite;
};

}  // namespace engine
