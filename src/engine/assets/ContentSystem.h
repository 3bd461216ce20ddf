#pragma once

#include "engine/assets/AssetClass.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/ContentCatalog.h"
#include "engine/assets/ContentHandle.h"
#include "engine/assets/ContentUpdate.h"
#include "engine/assets/DataAssetTypes.h"
#include "engine/assets/ResourceLocation.h"
#include "engine/assets/SceneInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ContentOptions {
    // The content that ships with the application: a directory with catalog.json (and
    // catalog.hash) as the content build writes it.
    std::string builtinDirectory;
    // Downloaded content: "catalog.json" (a newer catalog kept from an update and in use),
    // "pending.json" (a newer one still, whose files are not all here) and "files/<sha256>".
    // Empty: "content" below Application::persistentDataPath().
    std::string cacheDirectory;
    // 0: no reader threads; reads wait for RunQueuedReads.
    int readerThreads = 2;
    // The content server: <remoteUrl>/catalog.json, /catalog.hash and /<file> for every file.
    // Empty: the setting "hosts.content".
    std::string remoteUrl;
    // False: no content server is asked, and the update check finds nothing; the built-in
    // content is all there is (a game run from its source tree, rebuilt as it is edited).
    bool remoteUpdates = true;
};

// The content system: assets by key, label or content reference, from the catalog in use.
//
// - Every operation is asynchronous and completes on the main thread in a later frame; files
//   are read, checked against the catalog's size and SHA-256 and decoded on reader threads.
// - Loaded assets stay loaded (one object per asset, shared by every load) until
//   UnloadUnusedAssets finds them unheld, ReleaseAllAssets or the system's end. Assets are
//   engine objects: Refs to them read null once they are gone.
// - Templates load into the template store, where they stay dormant; Instantiate copies them.
// - A failed load logs one error line naming the key and the reason and completes Failed.
//
// One content system exists at a time, inside the world; Current() names it. It is made by
// the player at start-up (and by tests) and destroyed before the world.
class ContentSystem {
public:
    explicit ContentSystem(ContentOptions options);
    ~ContentSystem();
    ContentSystem(const ContentSystem&) = delete;
    ContentSystem& operator=(const ContentSystem&) = delete;

    static ContentSystem* Current();

    // Opens the catalog: the kept updated one when it is valid, else the built-in one, and a
    // pending one kept from an update whose files were not all downloaded (put in use now if
    // they have all come). Loads asked for before it completes wait for it. Calling it again
    // returns the same operation.
    ContentHandle<bool> Initialize();
    // Opens the catalogs again as they are on disk now (a content directory rebuilt while the
    // game runs). Loads asked for before it completes wait for it; assets already loaded stay,
    // and a later load of an asset whose file changed loads the new file.
    ContentHandle<bool> Reopen();
    bool isInitialized() const;

    // The catalog in use, and the built-in one.
    std::shared_ptr<const ContentCatalog> catalog() const;
    std::shared_ptr<const ContentCatalog> builtinCatalog() const;
    // A newer catalog from the server that is not in use yet because some of its files have not
    // been downloaded; null when there is none.
    std::shared_ptr<const ContentCatalog> pendingCatalog() const;
    const std::string& builtinDirectory() const;
    const std::string& cacheDirectory() const;
    // Where a downloaded file with this hash is kept.
    std::string CachedFilePath(std::string_view sha256) const;

    // The locations of the asset with this key and of every asset with this label, in catalog
    // order, restricted to one type when given. Unknown names give an empty list, not an error.
    ContentHandle<std::vector<ResourceLocation>> LoadResourceLocations(
        const std::string& keyOrLabel, std::optional<AssetType> type = std::nullopt);
    // The same at once, for code that runs after initialisation.
    std::vector<ResourceLocation> FindLocations(const std::string& keyOrLabel,
                                                std::optional<AssetType> type = std::nullopt) const;

    template <typename T>
    ContentHandle<Ref<T>> LoadAsset(const std::string& key, int priority = 0) {
        return Typed<T>(Load(Address{key, {}}, AssetClass<T>::request, priority), "'" + key + "'");
    }
    template <typename T>
    ContentHandle<Ref<T>> LoadAsset(const AssetReference& reference, int priority = 0) {
        return Typed<T>(Load(Address{{}, reference.guid, true}, AssetClass<T>::request, priority),
                        "guid " + reference.guid);
    }
    template <typename T>
    ContentHandle<Ref<T>> LoadAsset(const ResourceLocation& location, int priority = 0) {
        return Typed<T>(Load(Address{{}, location.guid, true}, AssetClass<T>::request, priority),
                        "'" + location.primaryKey + "'");
    }

    // Loads the template and places a copy at the world position and rotation, under
    // `parent` (a parent destroyed meanwhile counts as none). The system keeps track of the
    // instances it made until they are released or destroyed.
    ContentHandle<Ref<GameObject>> Instantiate(const std::string& key, const Vector3& position,
                                               const Quaternion& rotation,
                                               Transform* parent = nullptr);
    ContentHandle<Ref<GameObject>> Instantiate(const AssetReference& reference,
                                               const Vector3& position, const Quaternion& rotation,
                                               Transform* parent = nullptr);
    // Destroys an instance the system made; false for anything else.
    bool ReleaseInstance(GameObject* instance);
    int instanceCount() const;

    // Loads a scene asset and hands it to the scene manager, which builds it at the end of a
    // frame (replacing the loaded scenes in single mode). Without activation the scene is
    // only loaded; ActivateScene builds it later. Higher priorities read their files first.
    ContentHandle<SceneInstance> LoadScene(const std::string& key, LoadSceneMode mode,
                                           bool activateOnLoad = true, int priority = 100);
    ContentHandle<SceneInstance> LoadScene(const AssetReference& reference, LoadSceneMode mode,
                                           bool activateOnLoad = true, int priority = 100);
    ContentHandle<SceneInstance> ActivateScene(const SceneInstance& scene);

    // --- remote update (ContentUpdate.cpp). Failures log one error line and complete Failed;
    // the catalog in use and the files already kept stay as they were.
    //
    // An update is put in use in two steps. A newer catalog is first kept as the pending one,
    // and downloads fetch its files; only once every file it names is verified in the cache
    // does it become the catalog in use (on disk too). Until then every asset loads from the
    // file it had, and a start after a failed download finds the pending catalog and its
    // missing files again, however often the server's catalog stays the same.
    //
    // The ids of the server's catalogs whose hash differs from the one in use, or that have
    // files still to download (a pending catalog, or a file the one in use has lost).
    ContentHandle<std::vector<std::string>> CheckForCatalogUpdates();
    // Fetches the catalogs (empty: all) that are neither in use nor pending, checks each against
    // its hash and keeps it as pending; a catalog that lacks no file is put in use at once.
    // The locator names the keys that are new or changed against the catalog in use or whose
    // file is missing; no locator when there are none.
    ContentHandle<std::vector<ResourceLocator>> UpdateCatalogs(std::vector<std::string> ids = {});
    // Bytes still to download for these keys or labels of the newest catalog (the pending
    // one, else the one in use) and what they depend on.
    ContentHandle<uint64_t> GetDownloadSize(std::vector<std::string> keys);
    // Downloads those files into the cache, each checked against the catalog before it is
    // written in place; completes once a pending catalog they complete is in use. Fails if any
    // file failed (a server that stalls or cuts a body short included); the others are kept,
    // and a later call fetches the rest. An update that puts another catalog in place while it
    // runs starts it again over the files that catalog needs.
    DownloadHandle DownloadDependencies(std::vector<std::string> keys,
                                        MergeMode mode = MergeMode::Union);
    // The server's base URL, without a trailing slash; empty (and logged) when none is set.
    std::string remoteUrl() const;

    // Destroys every loaded asset and template (instances already made stay).
    void ReleaseAllAssets();
    // Destroys every loaded asset that nobody holds, and returns how many went. The holders of
    // an asset are the Refs to it (a handle's result, a component's field, a script's value, a
    // sprite's texture, a template's members), the live instances of a template, a loaded asset
    // that depends on it and the loads and scene builds under way that will read it.
    int UnloadUnusedAssets();
    int loadedAssetCount() const;
    // The file bytes of the assets loaded now: what a leak of assets shows in.
    uint64_t loadedAssetBytes() const;

    // Keeps the file reads of the assets whose key `held` accepts from starting until
    // ReleaseHeldReads, so that tests can make side-by-side loads finish in a chosen order.
    // Reads already under way go on.
    void HoldReads(std::function<bool(std::string_view key)> held);
    void ReleaseHeldReads();

    // Without reader threads: reads and decodes every file asked for so far, here and now, so
    // their completions run in the next frame, in the order the reads were ranked. A player
    // that steps frames without real time calls it before each frame, so no frame ever runs
    // with a read under way and frame N is the same on every run. Returns the reads done.
    size_t RunQueuedReads();

    struct State;
    struct Update;

private:
    struct Address {
        std::string key;
        std::string guid;
        bool byGuid = false;
    };

    ContentHandle<Ref<Object>> Load(Address address, const AssetRequest& request, int priority);
    ContentHandle<Ref<GameObject>> Instantiate(Address address, const Vector3& position,
                                               const Quaternion& rotation, Transform* parent);
    ContentHandle<SceneInstance> LoadScene(Address address, LoadSceneMode mode, bool activate,
                                           int priority);

    template <typename T>
    static ContentHandle<Ref<T>> Typed(const ContentHandle<Ref<Object>>& handle, std::string what) {
        if constexpr (std::is_same_v<T, Object>) {
            return handle;
        } else {
            Operation<ContentOutcome<Ref<T>>> typed;
            handle.operation().Then([typed, what](const ContentOutcome<Ref<Object>>& outcome) {
                if (outcome.status != AsyncStatus::Succeeded) {
                    typed.CompleteNow(ContentOutcome<Ref<T>>::Failure(outcome.error));
                } else if (T* object = dynamic_cast<T*>(outcome.value.get())) {
                    typed.CompleteNow(ContentOutcome<Ref<T>>::Success(Ref<T>(object)));
                } else {
                    // Only a data table can be of another class than the one asked for.
                    auto* table = dynamic_cast<DataAsset*>(outcome.value.get());
                    std::string error =
                        fmt::format("{} is a {}, not a {}", what, table ? table->className() : "?",
                                    DataAssetTypes::NameOf(typeid(T)));
                    Log::Error("Content: {}", error);
                    typed.CompleteNow(ContentOutcome<Ref<T>>::Failure(std::move(error)));
                }
            });
            return ContentHandle<Ref<T>>(typed);
        }
    }

    std::shared_ptr<State> m_state;
    std::shared_ptr<Update> m_update;  // requests and downloads in flight; go before m_state
};

}  // namespace engine
