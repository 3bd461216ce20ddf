#pragma once

#include "engine/assets/AssetReference.h"
#include "engine/assets/SceneInstance.h"
#include "engine/core/Operation.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <string>

namespace engine {
class AudioClip;
class GameObject;
class SkeletalAnimation;
class Sprite;
class SpriteAtlas;
class Transform;
}  // namespace engine

// The facade through which the scripts and the host load content: window templates, scenes,
// texts, sprites, audio clips, sprite atlases and skeletal animations. It has no state; make
// one wherever it is needed. Every operation runs to its end even when its caller is gone, and
// hands its result to the callback on the main thread in a later frame (callbacks of loads
// that complete in the same frame run in the order the loads were asked for). A callback that
// throws is silenced: the loaded object stays and nothing is logged.
//
// A load names its asset by content reference (`asset`, may be null) or by key; when both are
// given only the reference is used. A key without the "Assets/" prefix gets it.
class AddressableLoader {
public:
    // What a LoadPrefab or LoadScene task ended with: empty, or the failure that ended it
    // outside the callback (no content system, for instance).
    struct TaskEnd {
        std::string failure;
        bool faulted() const { return !failure.empty(); }
    };

    static std::string ValidateFileKey(const std::string& fileKey);

    // Instantiates a window template at `position` relative to `parent` (world space without
    // one), oriented by `rotation` in world space, under `parent`. The callback gets the new
    // object, or null when the key has no location.
    engine::Operation<TaskEnd> LoadPrefab(const std::string& fileKey,
                                          const engine::AssetReference* asset,
                                          engine::Transform* parent,
                                          const engine::Vector3& position,
                                          const engine::Quaternion& rotation,
                                          std::function<void(engine::GameObject*)> callback);

    // Loads a scene in single or additive mode, activated on load, at priority 100.
    engine::Operation<TaskEnd> LoadScene(
        const engine::AssetReference* asset, engine::LoadSceneMode mode,
        std::function<void(const engine::SceneInstance&)> callback);

    // The text of a text asset; "" when the key has no location; no call when the load failed.
    void LoadText(const std::string& fileKey, const engine::AssetReference* asset,
                  std::function<void(const std::string&)> callback);
    void LoadSprite(const std::string& fileKey, const engine::AssetReference* asset,
                    std::function<void(engine::Sprite*)> callback);
    void LoadAudioClip(const std::string& fileKey, const engine::AssetReference* asset,
                       std::function<void(engine::AudioClip*)> callback);
    void LoadSpriteAtlas(const std::string& fileKey, const engine::AssetReference* asset,
                         std::function<void(engine::SpriteAtlas*)> callback);
    // Loads skeleton data and builds an object "SkeletalAnimation" at the origin of `parent`
    // with a skeletal animation of it; the callback gets that component. Nothing is built (and
    // the callback is not called) when the load fails.
    void LoadSkeletalAnimation(const std::string& fileKey, const engine::AssetReference* asset,
                               engine::Transform* parent,
                               std::function<void(engine::SkeletalAnimation*)> callback);
};
