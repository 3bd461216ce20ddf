/*
 * Keeps SDL textures for the engine's texture assets, in one map for plain copies and another for
 * thresholded ones, so an asset may have a copy in both. Both getters go through Find, which looks
 * up the instance id and calls Upload on a miss. The pixels are read only at that moment, so later
 * changes to them do not reach the copy. ReleaseUnreferenced has to be called to free the copies
 * of assets that are gone.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Half the width of the soft band around a glyph's edge, in distance units (0..1): wide enough
// to smooth the edge at the usual sizes, narrow enough to keep small text crisp.
constexpr float kEdgeBand = 0.06f;

// Distances up to 0.44 give 0 and those from 0.56 give 255, with a smoothstep curve between. A
// byte of 128 is about 0.502, which makes t about 0.516 and the coverage 134.
uint8_t Coverage(uint8_t distance) {
    float d = distance / 255.0f;
    float t = std::clamp((d - (0.5f - kEdgeBand)) / (2 * kEdgeBand), 0.0f, 1.0f);
    return static_cast<uint8_t>(t * t * (3 - 2 * t) * 255.0f + 0.5f);
}

}  // namespace

// The renderer must outlive the cache, because these textures belong to it.
TextureCache::~TextureCache() {
    for (Map* map : {&m_plain, &m_thresholded}) {
        for (auto& [id, entry] : *map)
            SDL_DestroyTexture(entry.texture);
    }
}

SDL_Texture* TextureCache::Get(Texture2D& texture) {
    return Find(m_plain, texture, false);
}

SDL_Texture* TextureCache::GetThresholded(Texture2D& atlas) {
    return Find(m_thresholded, atlas, true);
}

SDL_Texture* TextureCache::Find(Map& map, Texture2D& texture, bool threshold) {
    auto it = map.find(texture.GetInstanceID());
    if (it != map.end())
        return it->second.texture;
    SDL_Texture* uploaded = Upload(texture, threshold);
    // A failed upload is kept as null, so it is reported once and not retried every frame.
    map.emplace(texture.GetInstanceID(), Entry{&texture, uploaded});
    return uploaded;
}

SDL_Texture* TextureCache::Upload(const Texture2D& texture, bool threshold) const {
    const auto& rgba = texture.pixels();
    // Negative dimensions count as 0 and are refused below. The exact match of sizes keeps SDL
    // from reading past the end of the pixels.
    size_t expected = static_cast<size_t>(std::max(texture.width(), 0)) *
                      static_cast<size_t>(std::max(texture.height(), 0)) * 4;
    if (expected == 0 || rgba.size() != expected) {
        Log::Error("Texture {} has no pixels to draw", texture.name());
        return nullptr;
    }
    std::vector<uint8_t> converted;
    const uint8_t* pixels = rgba.data();
    if (threshold) {
        converted.resize(expected);
        // Only the alpha byte of each pixel carries the distance. The colour is set to white so
        // that a tint applied when drawing shows unchanged.
        for (size_t i = 0; i < expected; i += 4) {
            converted[i] = converted[i + 1] = converted[i + 2] = 255;
            converted[i + 3] = Coverage(rgba[i + 3]);
        }
        pixels = converted.data();
    }
    SDL_Texture* uploaded =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          texture.width(), texture.height());
    if (uploaded == nullptr ||
        SDL_UpdateTexture(uploaded, nullptr, pixels, texture.width() * 4) != 0) {
        Log::Error("Texture {} could not be uploaded: {}", texture.name(), SDL_GetError());
        // The texture may exist although filling it failed, and it would leak if it were not
        // destroyed here.
        if (uploaded != nullptr)
            SDL_DestroyTexture(uploaded);
        return nullptr;
    }
    SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    return uploaded;
}

void TextureCache::ReleaseUnreferenced() {
    for (Map* map : {&m_plain, &m_thresholded}) {
        std::erase_if(*map, [](auto& item) {
            // The reference tests false once the asset is gone. The texture is destroyed before
            // its entry is erased, as the entry holds only a raw pointer.
            if (item.second.asset)
                return false;
            if (item.second.texture != nullptr)
                SDL_DestroyTexture(item.second.texture);
            return true;
        });
    }
}

}  // namespace engine
