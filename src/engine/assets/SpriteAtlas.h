#pragma once

#include "engine/assets/Serialization.h"
#include "engine/assets/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Named sprites cut from one texture. Stored as JSON:
//   {"texture": {"key": "Assets/…png"}, "sprites": [{"name", "rect", "pivot"?, "pixelsPerUnit"?,
//                                                 "border"?}]}
class SpriteAtlas final : public Object {
public:
    struct SpriteDef {
        std::string name;
        Rect rect;
        Vector2 pivot{0.5f, 0.5f};
        float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
        Vector4 border;  // left, bottom, right, top, in texture pixels
        static void Describe(RecordFields<SpriteDef>& fields);
    };
    struct Definition {
        Ref<Texture2D> texture;
        std::vector<SpriteDef> sprites;
        static void Describe(RecordFields<Definition>& fields);
    };

    // Throws ContentError for a repeated or empty name, or a rectangle outside the texture
    // (checked once the texture is known; the content build reads without it).
    SpriteAtlas(std::string name, const Definition& definition);

    Texture2D* texture() const { return m_texture.get(); }
    int spriteCount() const { return static_cast<int>(m_sprites.size()); }
    Sprite* GetSprite(std::string_view name) const;
    std::vector<Sprite*> GetSprites() const;

private:
    Ref<Texture2D> m_texture;
    std::vector<std::unique_ptr<Sprite>> m_sprites;
};

}  // namespace engine
