#pragma once

#include "engine/assets/AssetType.h"

#include <type_traits>

namespace engine {

class Object;
class GameObject;
class TextAsset;
class DataAsset;
class Texture2D;
class Sprite;
class AudioClip;
class SpriteAtlas;
class SkeletonData;
class Font;
class SdfFont;
class Material;
class SceneAsset;

// What a load of class T asks the content system for: the catalog type that holds it, and
// whether it is a sprite made from a texture. `any` takes whatever the catalog entry holds.
struct AssetRequest {
    AssetType type = AssetType::TextAsset;
    bool sprite = false;
    bool any = false;
    const char* className = "Object";

    bool Accepts(AssetType stored) const { return any || stored == type; }
};

template <typename T>
struct AssetClass {
    // Data tables are subclasses of DataAsset; every other asset class is listed below.
    static constexpr bool isAsset = std::is_base_of_v<DataAsset, T>;
    static constexpr AssetRequest request{AssetType::DataAsset, false, false, "DataAsset"};
};

#define VESK_ASSET_CLASS(Class, Type, IsSprite, Any)                                   \
    template <>                                                                        \
    struct AssetClass<Class> {                                                         \
        static constexpr bool isAsset = true;                                          \
        static constexpr AssetRequest request{AssetType::Type, IsSprite, Any, #Class}; \
    }

// A GameObject that is an asset is the root of a window template.
VESK_ASSET_CLASS(Object, TextAsset, false, true);
VESK_ASSET_CLASS(GameObject, Prefab, false, false);
VESK_ASSET_CLASS(TextAsset, TextAsset, false, false);
VESK_ASSET_CLASS(Texture2D, Texture2D, false, false);
VESK_ASSET_CLASS(Sprite, Texture2D, true, false);
VESK_ASSET_CLASS(AudioClip, AudioClip, false, false);
VESK_ASSET_CLASS(SpriteAtlas, SpriteAtlas, false, false);
VESK_ASSET_CLASS(SkeletonData, SkeletonData, false, false);
VESK_ASSET_CLASS(Font, Font, false, false);
VESK_ASSET_CLASS(SdfFont, SdfFont, false, false);
VESK_ASSET_CLASS(Material, Material, false, false);
VESK_ASSET_CLASS(SceneAsset, Scene, false, false);

#undef VESK_ASSET_CLASS

}  // namespace engine
