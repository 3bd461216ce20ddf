#pragma once

namespace lua {
class State;
}

namespace engine {

// The content system's assets for the scripts: TextAsset (text, and bytes as a binary-safe
// string), AssetReference, DataAsset, Sprite, AudioClip, SpriteAtlas, SkeletalAnimation,
// SceneInstance and LoadSceneMode. Needs the engine core registered first.
void RegisterAssetsApi(lua::State& state);

}  // namespace engine
