#pragma once

namespace lua {

class State;

// The content system's assets for the scripts: TextAsset (text, and bytes as a binary-safe
// string), AssetReference, DataAsset, Sprite, AudioClip, SpriteAtlas, SkeletalAnimation,
// SceneInstance and LoadSceneMode. Needs the engine core registered first.
void RegisterEngineAssets(State& state);

}  // namespace lua
