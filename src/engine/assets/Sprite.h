#pragma once

#include "engine/assets/Texture2D.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

#include <string>

namespace engine {

// A rectangle of a texture with a pivot: what images and sprite renderers draw.
class Sprite final : public Object {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    Sprite(std::string name, Texture2D* texture, const Rect& rect,
           const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = kDefaultPixelsPerUnit)
        : Object(std::move(name)),
          m_texture(texture),
          m_rect(rect),
          m_pivot(pivot),
          m_pixelsPerUnit(pixelsPerUnit) {}

    Texture2D* texture() const { return m_texture.get(); }
    const Rect& rect() const { return m_rect; }
    // Normalised within the rect: (0.5, 0.5) is its centre.
    const Vector2& pivot() const { return m_pivot; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    // The edges a sliced image keeps at their size, in texture pixels: left, bottom, right, top.
    const Vector4& border() const { return m_border; }
    void SetBorder(const Vector4& border) { m_border = border; }

private:
    Ref<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot;
    float m_pixelsPerUnit;
    Vector4 m_border;
};

}  // namespace engine
