#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// What a catalog entry holds: the stored form of its file and the class it loads as.
enum class AssetType : uint8_t {
    TextAsset,     // any bytes; scripts, plain texts
    DataAsset,     // a typed table, JSON {"class": ..., "fields": {...}}
    Prefab,        // a window template, JSON objects with components
    Scene,         // JSON objects with components, built by the scene manager
    Texture2D,     // PNG; also loads as a Sprite covering the whole image
    AudioClip,     // WAV
    SpriteAtlas,   // JSON: a texture and named sprite rectangles
    SkeletonData,  // JSON: bones and animations
    Font,          // TrueType/OpenType bytes
    SdfFont,       // JSON: glyph table over an atlas texture
    Material,      // JSON: shader name, colour, texture
};

const char* AssetTypeName(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);
// Types whose file is JSON read on the main thread with references to other assets.
bool IsJsonAssetType(AssetType type);

}  // namespace engine
