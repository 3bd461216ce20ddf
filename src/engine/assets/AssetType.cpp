/*
 * Maps asset types to their names and back, and tells which are stored as JSON.
 */
#include "engine/assets/AssetType.h"

#include <array>

namespace engine {

namespace {

// In the order of the enum, since both lookups use the value as index: Texture2D is 4, and so is
// its name here.
constexpr std::array<const char*, 11> kNames = {
    "TextAsset",   "DataAsset",    "Prefab", "Scene",   "Texture2D", "AudioClip",
    "SpriteAtlas", "SkeletonData", "Font",   "SdfFont", "Material",
};

}  // namespace

const char* AssetTypeName(AssetType type) {
    auto index = static_cast<size_t>(type);
    return index < kNames.size() ? kNames[index] : "?";
}

// Matches the exact spelling, case included; "?" is not in the table and gives nullopt.
std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i])
            return static_cast<AssetType>(i);
    }
    return std::nullopt;
}

bool IsJsonAssetType(AssetType type) {
    switch (type) {
        case AssetType::DataAsset:
        case AssetType::Prefab:
        case AssetType::Scene:
        case AssetType::SpriteAtlas:
        case AssetType::SkeletonData:
        case AssetType::SdfFont:
        case AssetType::Material:
            return true;
        default:
            return false;
    }
}

}  // namespace engine
