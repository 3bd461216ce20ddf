#include "content/AddressableLoader.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/ContentSystem.h"
#include "engine/assets/SkeletalAnimation.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

#include <optional>
#include <stdexcept>

namespace {

// The loader's operations are tasks that must outlive their callers, so they run on a
// component of their own, on an object kept across scene loads.
class AddressableLoaderTasks : public engine::Cloneable<AddressableLoaderTasks, engine::Behaviour> {
};

AddressableLoaderTasks& Tasks() {
    static engine::Ref<AddressableLoaderTasks> tasks;
    if (!tasks) {
        auto* object = engine::GameObject::Create("AddressableLoader");
        engine::GameObject::DontDestroyOnLoad(object);
        tasks = object->AddComponent<AddressableLoaderTasks>();
    }
    return *tasks;
}

engine::ContentSystem& Content() {
    engine::ContentSystem* content = engine::ContentSystem::Current();
    if (content == nullptr)
        throw std::runtime_error("there is no content system");
    return *content;
}

// Handing a result over is guarded: whatever fails there is dropped without a word.
template <typename Work>
void Guarded(Work&& work) {
    try {
        work();
    } catch (...) {
    }
}

std::optional<engine::AssetReference> CopyOf(const engine::AssetReference* asset) {
    return asset ? std::optional<engine::AssetReference>(*asset) : std::nullopt;
}

// The shape shared by the loads that return nothing: by reference, or by key once the key is
// known to have a location; then the result is handed over inside the guard.
template <typename T, typename OnMissing, typename OnLoaded>
engine::Task<> Load(std::string fileKey, std::optional<engine::AssetReference> asset,
                    OnMissing onMissing, OnLoaded onLoaded) {
    engine::ContentSystem& content = Content();
    engine::ContentHandle<engine::Ref<T>> request;
    if (asset) {
        request = content.LoadAsset<T>(*asset);
    } else {
        std::string key = AddressableLoader::ValidateFileKey(fileKey);
        auto locations = content.LoadResourceLocations(key);
        co_await locations;
        if (locations.result().empty()) {
            Guarded(onMissing);
            co_return;
        }
        request = content.LoadAsset<T>(key);
    }
    co_await request;
    Guarded([&] { onLoaded(request.result().get()); });
}

engine::Task<> Prefab(std::string fileKey, std::optional<engine::AssetReference> asset,
                      engine::Ref<engine::Transform> parent, engine::Vector3 position,
                      engine::Quaternion rotation,
                      std::function<void(engine::GameObject*)> callback,
                      engine::Operation<AddressableLoader::TaskEnd> done) {
    try {
        // The position is relative to the parent as it is now.
        if (parent)
            position = parent->TransformPoint(position);
        engine::ContentSystem& content = Content();
        engine::ContentHandle<engine::Ref<engine::GameObject>> request;
        if (asset) {
            request = content.Instantiate(*asset, position, rotation, parent.get());
        } else {
            std::string key = AddressableLoader::ValidateFileKey(fileKey);
            auto locations = content.LoadResourceLocations(key);
            co_await locations;
            if (locations.result().empty()) {
                Guarded([&] {
                    if (callback)
                        callback(nullptr);
                });
                done.CompleteNow({});
                co_return;
            }
            request = content.Instantiate(key, position, rotation, parent.get());
        }
        co_await request;
        Guarded([&] {
            if (callback)
                callback(request.result().get());
        });
    } catch (const std::exception& e) {
        done.CompleteNow({e.what()});
        co_return;
    }
    done.CompleteNow({});
}

engine::Task<> Scene(std::optional<engine::AssetReference> asset, engine::LoadSceneMode mode,
                     std::function<void(const engine::SceneInstance&)> callback,
                     engine::Operation<AddressableLoader::TaskEnd> done) {
    try {
        auto request = Content().LoadScene(asset ? *asset : engine::AssetReference(), mode,
                                           /*activateOnLoad=*/true, /*priority=*/100);
        co_await request;
        Guarded([&] {
            if (callback)
                callback(request.result());
        });
    } catch (const std::exception& e) {
        done.CompleteNow({e.what()});
        co_return;
    }
    done.CompleteNow({});
}

}  // namespace

std::string AddressableLoader::ValidateFileKey(const std::string& fileKey) {
    if (fileKey.rfind("Assets/", 0) == 0)
        return fileKey;
    return "Assets/" + fileKey;
}

engine::Operation<AddressableLoader::TaskEnd> AddressableLoader::LoadPrefab(
    const std::string& fileKey, const engine::AssetReference* asset, engine::Transform* parent,
    const engine::Vector3& position, const engine::Quaternion& rotation,
    std::function<void(engine::GameObject*)> callback) {
    engine::Operation<TaskEnd> done;
    Tasks().StartCoroutine(
        Prefab(fileKey, CopyOf(asset), parent, position, rotation, std::move(callback), done));
    return done;
}

engine::Operation<AddressableLoader::TaskEnd> AddressableLoader::LoadScene(
    const engine::AssetReference* asset, engine::LoadSceneMode mode,
    std::function<void(const engine::SceneInstance&)> callback) {
    engine::Operation<TaskEnd> done;
    Tasks().StartCoroutine(Scene(CopyOf(asset), mode, std::move(callback), done));
    return done;
}

void AddressableLoader::LoadText(const std::string& fileKey, const engine::AssetReference* asset,
                                 std::function<void(const std::string&)> callback) {
    Tasks().StartCoroutine(Load<engine::TextAsset>(
        fileKey, CopyOf(asset),
        [callback] {
            if (callback)
                callback("");
        },
        [callback](engine::TextAsset* text) {
            // No asset, no text: the callback is not called.
            if (text == nullptr)
                throw std::runtime_error("no text asset");
            if (callback)
                callback(text->text());
        }));
}

namespace {

template <typename T>
void LoadObject(const std::string& fileKey, const engine::AssetReference* asset,
                std::function<void(T*)> callback) {
    Tasks().StartCoroutine(Load<T>(
        fileKey, CopyOf(asset),
        [callback] {
            if (callback)
                callback(nullptr);
        },
        [callback](T* object) {
            if (callback)
                callback(object);
        }));
}

}  // namespace

void AddressableLoader::LoadSprite(const std::string& fileKey, const engine::AssetReference* asset,
                                   std::function<void(engine::Sprite*)> callback) {
    LoadObject<engine::Sprite>(fileKey, asset, std::move(callback));
}

void AddressableLoader::LoadAudioClip(const std::string& fileKey,
                                      const engine::AssetReference* asset,
                                      std::function<void(engine::AudioClip*)> callback) {
    LoadObject<engine::AudioClip>(fileKey, asset, std::move(callback));
}

void AddressableLoader::LoadSpriteAtlas(const std::string& fileKey,
                                        const engine::AssetReference* asset,
                                        std::function<void(engine::SpriteAtlas*)> callback) {
    LoadObject<engine::SpriteAtlas>(fileKey, asset, std::move(callback));
}

void AddressableLoader::LoadSkeletalAnimation(
    const std::string& fileKey, const engine::AssetReference* asset, engine::Transform* parent,
    std::function<void(engine::SkeletalAnimation*)> callback) {
    engine::Ref<engine::Transform> parentRef(parent);
    Tasks().StartCoroutine(Load<engine::SkeletonData>(
        fileKey, CopyOf(asset),
        [callback] {
            if (callback)
                callback(nullptr);
        },
        [callback, parentRef](engine::SkeletonData* data) {
            // Checked before anything is built, so a failed load leaves no empty object.
            if (data == nullptr)
                throw std::runtime_error("no skeleton data");
            // A child made this way sits at the parent's origin with no rotation, unit scale.
            auto* object = engine::GameObject::Create("SkeletalAnimation", parentRef.get());
            auto* animation = object->AddComponent<engine::SkeletalAnimation>();
            animation->Initialize(data);
            if (callback)
                callback(animation);
        }));
}
