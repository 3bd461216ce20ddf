// The content system's assets as the scripts see them.
#include "engine/assets/lua_assets.h"

#include "engine/assets/AssetReference.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/SceneInstance.h"
#include "engine/assets/SdfFont.h"
#include "engine/assets/SkeletalAnimation.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/lua/Lua.h"

#include <string>
#include <vector>

namespace engine {

void RegisterAssetsApi(lua::State& state) {
    state.Class<TextAsset>("TextAsset")
        .Base<Object>()
        .Property("text", &TextAsset::text)
        .Property("bytes", [](const TextAsset& asset) {
            const std::string& bytes = asset.bytes();
            return std::vector<uint8_t>(bytes.begin(), bytes.end());
        });

    // References travel as values: a script keeps a copy of what a table holds.
    state.Class<AssetReference>("AssetReference", lua::Ownership::Copied)
        .Constructor<>()
        .Constructor<std::string>({"guid"})
        .Field("guid", &AssetReference::guid)
        .Method("RuntimeKeyIsValid", &AssetReference::RuntimeKeyIsValid)
        .Meta("__eq", [](const AssetReference& a, const AssetReference& b) { return a == b; });

    state.Class<DataAsset>("DataAsset").Base<Object>().Property("className", &DataAsset::className);

    // Text components hand these to the scripts, which pass them on (a language's font).
    state.Class<Material>("Material")
        .Base<Object>()
        .Property("shader", &Material::shader)
        .Property("color", &Material::color)
        .Method("HasFloat",
                [](const Material& m, const std::string& name) { return m.HasFloat(name); },
                {"name"})
        .Method("GetFloat",
                [](const Material& m, const std::string& name) { return m.GetFloat(name); },
                {"name"});
    state.Class<Font>("Font").Base<Object>();
    state.Class<SdfFont>("SdfFont")
        .Base<Object>()
        .Property("material", &SdfFont::material)
        .Property("pointSize", &SdfFont::pointSize)
        .Property("lineHeight", &SdfFont::lineHeight);

    state.Class<Sprite>("Sprite").Base<Object>().Property("pixelsPerUnit", &Sprite::pixelsPerUnit);

    state.Class<AudioClip>("AudioClip")
        .Base<Object>()
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency)
        .Property("samples", &AudioClip::samples)
        .Property("length", &AudioClip::length);

    state.Class<SpriteAtlas>("SpriteAtlas")
        .Base<Object>()
        .Property("spriteCount", &SpriteAtlas::spriteCount)
        .Method(
            "GetSprite",
            [](const SpriteAtlas& atlas, const std::string& name) { return atlas.GetSprite(name); },
            {"name"})
        .Method("GetSprites", &SpriteAtlas::GetSprites);

    state.Class<SkeletalAnimation>("SkeletalAnimation")
        .Base<Behaviour>()
        .Property("animationName", &SkeletalAnimation::animationName)
        .Property("loop", &SkeletalAnimation::loop)
        .Property("timeScale", &SkeletalAnimation::timeScale, &SkeletalAnimation::SetTimeScale)
        .Property("time", &SkeletalAnimation::time)
        .Property("isComplete", &SkeletalAnimation::isComplete)
        .Method("SetAnimation", &SkeletalAnimation::SetAnimation, {"name", "loop"});

    state.Enum("LoadSceneMode")
        .Value("Single", LoadSceneMode::Single)
        .Value("Additive", LoadSceneMode::Additive);

    // What a scene load hands to its callback.
    state.Class<SceneInstance>("SceneInstance", lua::Ownership::Copied)
        .ReadOnlyField("key", &SceneInstance::key)
        .ReadOnlyField("name", &SceneInstance::name)
        .ReadOnlyField("mode", &SceneInstance::mode)
        .ReadOnlyField("handle", &SceneInstance::handle)
        .ReadOnlyField("activated", &SceneInstance::activated);
}

}  // namespace engine
