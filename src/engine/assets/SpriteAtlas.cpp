/*
 * Cuts one texture into named sprites that the atlas owns. The constructor checks each definition
 * before making its sprite, so a bad entry throws and no atlas results. The lookups hand out plain
 * pointers, which are valid only while the atlas lives.
 */
#include "engine/assets/SpriteAtlas.h"

#include <fmt/format.h>

namespace engine {

void SpriteAtlas::SpriteDef::Describe(RecordFields<SpriteDef>& fields) {
    fields.Field("name", &SpriteDef::name)
        .Field("rect", &SpriteDef::rect)
        .Field("pivot", &SpriteDef::pivot)
        .Field("pixelsPerUnit", &SpriteDef::pixelsPerUnit)
        .Field("border", &SpriteDef::border);
}

void SpriteAtlas::Definition::Describe(RecordFields<Definition>& fields) {
    fields.Field("texture", &Definition::texture).Field("sprites", &Definition::sprites);
}

SpriteAtlas::SpriteAtlas(std::string name, const Definition& definition)
    : Object(std::move(name)), m_texture(definition.texture) {
    Texture2D* texture = definition.texture.get();
    for (const SpriteDef& def : definition.sprites) {
        if (def.name.empty())
            throw ContentError("a sprite of the atlas has no name");
        if (GetSprite(def.name) != nullptr)
            throw ContentError(fmt::format("the atlas has two sprites named '{}'", def.name));
        const Rect& r = def.rect;
        // Edges may touch the border: in a texture 256 wide, a rectangle ending at 256 passes and
        // one ending at 257 fails. Without a texture only the origin and the positive size are
        // checked.
        bool inside = r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 &&
                      (texture == nullptr || (r.xMax() <= static_cast<float>(texture->width()) &&
                                              r.yMax() <= static_cast<float>(texture->height())));
        if (!inside)
            throw ContentError(fmt::format("sprite '{}' lies outside the atlas texture", def.name));
        m_sprites.push_back(
            std::make_unique<Sprite>(def.name, texture, def.rect, def.pivot, def.pixelsPerUnit));
        m_sprites.back()->SetBorder(def.border);
    }
}

// GetSprite also serves the constructor as its duplicate test, seeing just the sprites made so
// far. The match is exact, and null means no such name.
Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
    for (const auto& sprite : m_sprites) {
        if (sprite->name() == name)
            return sprite.get();
    }
    return nullptr;
}

// Builds a new list on each call, in the order of the definition.
std::vector<Sprite*> SpriteAtlas::GetSprites() const {
    std::vector<Sprite*> sprites;
    for (const auto& sprite : m_sprites)
        sprites.push_back(sprite.get());
    return sprites;
}

}  // namespace engine
