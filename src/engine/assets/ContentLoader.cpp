// The load pipeline of the content system: a request per asset, its dependencies first, its
// file read and checked on a reader thread, then the asset built on the main thread.

#include "engine/assets/ContentState.h"

#include "engine/assets/ContentHash.h"
#include "engine/assets/Font.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"

#include <fmt/format.h>

namespace engine {

// An asset is what its file holds: a file changed under the same guid (a newer catalog, a
// rebuilt content directory) is another asset, never the one loaded before.
std::string ContentSystem::State::CacheKeyOf(const CatalogEntry& entry, bool sprite) {
    std::string key = fmt::format("{}@{}", entry.guid, entry.sha256);
    if (sprite)
        key += "#sprite";
    return key;
}

Object* ContentSystem::State::LoadedObject(const std::string& cacheKey) const {
    auto it = loaded.find(cacheKey);
    return it == loaded.end() ? nullptr : it->second.object.get();
}

Object* ContentSystem::State::Store(const std::string& cacheKey, Loaded slot) {
    Object* object = slot.object.get();
    if (object != nullptr)
        slot.ownRefs = RefsTo(*object);
    loaded[cacheKey] = std::move(slot);
    return object;
}

Sprite* ContentSystem::State::SpriteOf(const std::shared_ptr<const ContentCatalog>& catalog,
                                       const CatalogEntry& entry, Texture2D* texture) {
    std::string key = CacheKeyOf(entry, true);
    if (auto* sprite = dynamic_cast<Sprite*>(LoadedObject(key)))
        return sprite;
    auto sprite = std::make_unique<Sprite>(
        texture->name(), texture,
        Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
    Loaded slot;
    slot.object = sprite.get();
    slot.owned = std::move(sprite);
    slot.catalog = catalog;
    slot.entry = entry.index;
    return static_cast<Sprite*>(Store(key, std::move(slot)));
}

Operation<ObjectOutcome> ContentSystem::State::Request(
    const std::shared_ptr<const ContentCatalog>& catalog, uint32_t index, bool sprite,
    int priority) {
    const CatalogEntry& entry = catalog->entry(index);
    std::string cacheKey = CacheKeyOf(entry, sprite);

    if (Object* object = LoadedObject(cacheKey)) {
        Operation<ObjectOutcome> done;
        done.Complete(ObjectOutcome::Success(Ref<Object>(object)));  // in the next frame
        return done;
    }
    if (auto it = pending.find(cacheKey); it != pending.end())
        return it->second->done;

    auto load = std::make_shared<Pending>();
    load->cacheKey = cacheKey;
    load->catalog = catalog;
    load->entry = index;
    load->sprite = sprite;
    pending[cacheKey] = load;
    std::weak_ptr<State> weak = weak_from_this();

    if (sprite) {
        // A sprite is made from its loaded texture; its only "dependency" is that texture.
        load->waiting = 1;
        Request(catalog, index, false, priority).Then([weak, load](const ObjectOutcome& base) {
            auto self = weak.lock();
            if (!self)
                return;
            if (base.status != AsyncStatus::Succeeded)
                load->failure = base.error;
            self->Arrive(load);
        });
        return load->done;
    }

    auto deps = catalog->DependenciesOf(entry);
    load->waiting = 1 + static_cast<int>(deps.size());
    for (uint32_t dep : deps) {
        std::string depKey(catalog->entry(dep).key);
        Request(catalog, dep, false, priority)
            .Then([weak, load, depKey](const ObjectOutcome& outcome) {
                auto self = weak.lock();
                if (!self)
                    return;
                if (outcome.status != AsyncStatus::Succeeded && load->failure.empty())
                    load->failure = fmt::format("its dependency '{}' failed to load", depKey);
                self->Arrive(load);
            });
    }

    bool cached = false;
    std::string path = PathOf(*catalog, entry, &cached);
    if (path.empty()) {
        load->failure = "its file has not been downloaded";
        MainThread::Post([weak, load] {
            if (auto self = weak.lock())
                self->Arrive(load);
        });
        return load->done;
    }
    std::weak_ptr<Pending> weakLoad = load;
    SubmitRead(entry.key, priority,
               [weak, weakLoad, path = std::move(path), size = entry.size,
                sha256 = std::string(entry.sha256), type = entry.type, cached] {
                   auto result = FileReaderPool::ReadAsset(path, size, sha256, type, cached);
                   MainThread::Post([weak, weakLoad, result] {
                       auto self = weak.lock();
                       auto load = weakLoad.lock();
                       if (!self || !load)
                           return;
                       load->file = result;
                       self->Arrive(load);
                   });
               });
    return load->done;
}

void ContentSystem::State::SubmitRead(std::string_view key, int priority,
                                      std::function<void()> read) {
    if (holdReads && holdReads(key)) {
        heldReads.emplace_back(priority, std::move(read));
        return;
    }
    readers->Submit(priority, std::move(read));
}

void ContentSystem::State::Arrive(const std::shared_ptr<Pending>& load) {
    if (--load->waiting > 0)
        return;
    Finish(load);
}

void ContentSystem::State::Finish(const std::shared_ptr<Pending>& load) {
    if (auto it = pending.find(load->cacheKey); it != pending.end() && it->second == load)
        pending.erase(it);
    const CatalogEntry& entry = load->catalog->entry(load->entry);

    std::string failure = load->failure;
    if (failure.empty() && !load->sprite && !load->file->ok)
        failure = load->file->error;

    Object* object = nullptr;
    if (failure.empty()) {
        try {
            if (load->sprite) {
                auto* texture = dynamic_cast<Texture2D*>(LoadedObject(CacheKeyOf(entry, false)));
                if (texture == nullptr)
                    throw ContentError("its texture is no longer loaded");
                object = SpriteOf(load->catalog, entry, texture);
            } else {
                Loaded slot;
                slot.owned = Build(*load, slot);
                if (slot.owned)
                    slot.object = slot.owned.get();
                slot.catalog = load->catalog;
                slot.entry = load->entry;
                slot.bytes = entry.size;
                object = Store(load->cacheKey, std::move(slot));
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }

    if (object == nullptr) {
        if (failure.empty())
            failure = "nothing was built";
        // The sprite of a texture that failed says nothing more than the texture did.
        if (!load->sprite)
            Log::Error("Content: couldn't load '{}' ({}): {}", entry.key, entry.file, failure);
        load->done.CompleteNow(
            ObjectOutcome::Failure(fmt::format("couldn't load '{}': {}", entry.key, failure)));
        return;
    }
    load->done.CompleteNow(ObjectOutcome::Success(Ref<Object>(object)));
}

std::unique_ptr<Object> ContentSystem::State::Build(Pending& load, Loaded& slot) {
    const CatalogEntry& entry = load.catalog->entry(load.entry);
    DecodedFile& file = load.file->file;
    std::string name = AssetNameOf(entry.key);
    switch (entry.type) {
        case AssetType::TextAsset:
            return std::make_unique<TextAsset>(std::move(name), std::move(file.bytes));
        case AssetType::Font:
            return std::make_unique<Font>(std::move(name), std::move(file.bytes));
        case AssetType::Texture2D:
            return std::make_unique<Texture2D>(std::move(name), file.width, file.height,
                                               std::move(file.pixels));
        case AssetType::AudioClip:
            return std::make_unique<AudioClip>(std::move(name), std::move(*file.wav));
        case AssetType::Scene:
            return std::make_unique<SceneAsset>(
                std::move(name), std::string(entry.key),
                std::shared_ptr<const rapidjson::Document>(std::move(file.json)));
        case AssetType::Prefab: {
            RuntimeReadContext context(*this, load.catalog, entry);
            TemplateBuilder::Options options;
            options.rootName = name;
            options.singleRoot = true;
            auto roots =
                TemplateBuilder::Build(*file.json, SceneManager::TemplateStore(), context, options);
            slot.object = roots.front();
            return nullptr;
        }
        default: {
            RuntimeReadContext context(*this, load.catalog, entry);
            return ReadJsonAsset(entry.type, *file.json, context, std::move(name));
        }
    }
}

Object* RuntimeReadContext::Asset(const AssetToken& token, const AssetRequest& request) {
    const CatalogEntry* target =
        token.key.empty() ? m_catalog->FindGuid(token.guid) : m_catalog->FindKey(token.key);
    if (target == nullptr)
        Fail(fmt::format("refers to {}, which is not in the catalog", token.Describe()));
    bool listed = false;
    for (uint32_t dep : m_catalog->DependenciesOf(m_entry))
        listed = listed || dep == target->index;
    if (!listed)
        Fail(
            fmt::format("refers to '{}', which the catalog does not list among its "
                        "dependencies",
                        target->key));
    if (!request.Accepts(target->type))
        Fail(fmt::format("'{}' is a {}, not a {}", target->key, AssetTypeName(target->type),
                         request.className));
    Object* object = m_state.LoadedObject(ContentSystem::State::CacheKeyOf(*target, false));
    if (object == nullptr)
        Fail(fmt::format("'{}' is not loaded", target->key));
    if (request.sprite)
        return m_state.SpriteOf(m_catalog, *target, dynamic_cast<Texture2D*>(object));
    return object;
}

std::string RuntimeReadContext::Source() const {
    return fmt::format("'{}' ({})", m_entry.key, m_entry.file);
}

std::string RuntimeReadContext::ContentGuid(const AssetToken& token) {
    if (token.key.empty()) {
        if (!IsLowerHex(token.guid, 32))
            Fail("a guid is 32 lowercase hexadecimal digits");
        return std::string(token.guid);
    }
    const CatalogEntry* target = m_catalog->FindKey(token.key);
    if (target == nullptr)
        Fail(fmt::format("refers to '{}', which is not in the catalog", token.key));
    return std::string(target->guid);
}

}  // namespace engine
