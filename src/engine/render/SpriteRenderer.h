/*
 * Adds a sprite reference, a tint and two flip flags to the enabled flag and sorting place kept by
 * the base renderer.
 */
#pragma once

#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

// A sprite drawn in the scene, tinted by a colour.
class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
public:
    Sprite* sprite() const { return m_sprite.get(); }
    void SetSprite(Sprite* sprite) { m_sprite = sprite; }
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    bool flipX() const { return m_flipX; }
    void SetFlipX(bool flip) { m_flipX = flip; }
    bool flipY() const { return m_flipY; }
    void SetFlipY(bool flip) { m_flipY = flip; }

private:
    Ref<Sprite> m_sprite;
    // White is the neutral tint, so a sprite shows its own colours until SetColor is called.
    Color m_color = Color::white();
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace engine
