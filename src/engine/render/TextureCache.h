#pragma once

#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"

#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The renderer's copies of textures: each texture (a sprite atlas's, a font's glyph atlas) is
// uploaded the first time something draws from it and kept until the texture itself is gone,
// so a window of a hundred sprites from one atlas costs one upload.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture as it is. Null when it cannot be uploaded (reported once).
    SDL_Texture* Get(Texture2D& texture);
    // A signed-distance-field atlas turned into coverage: the distance in its alpha channel
    // cut at the glyph edge (0.5) with a narrow soft band, white where the glyph is.
    SDL_Texture* GetThresholded(Texture2D& atlas);

    // Drops the copies of textures that no longer exist (their asset was released).
    void ReleaseUnreferenced();
    size_t size() const { return m_plain.size() + m_thresholded.size(); }

private:
    struct Entry {
        Ref<Texture2D> asset;
        SDL_Texture* texture = nullptr;
    };
    using Map = std::unordered_map<int, Entry>;

    SDL_Texture* Find(Map& map, Texture2D& texture, bool threshold);
    SDL_Texture* Upload(const Texture2D& texture, bool threshold) const;

    SDL_Renderer* m_renderer;
    Map m_plain;
    Map m_thresholded;
};

}  // namespace engine
