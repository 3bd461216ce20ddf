#pragma once

// The content system's inner state, shared by its source files; not for use outside them.

#include "engine/assets/ContentSystem.h"
#include "engine/assets/FileReaderPool.h"
#include "engine/assets/SceneAsset.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using ObjectOutcome = ContentOutcome<Ref<Object>>;

struct ContentSystem::State : std::enable_shared_from_this<State> {
    // One load in flight of one asset (a sprite of a texture counts as an asset of its own).
    struct Pending {
        std::string cacheKey;
        std::shared_ptr<const ContentCatalog> catalog;  // the one the load started with
        uint32_t entry = 0;
        bool sprite = false;
        Operation<ObjectOutcome> done;
        int waiting = 0;  // dependencies and the file still to come
        std::string failure;
        std::shared_ptr<FileReaderPool::Result> file;
    };
    struct Loaded {
        std::unique_ptr<Object> owned;  // null for templates: the template store owns them
        Ref<Object> object;
        std::shared_ptr<const ContentCatalog> catalog;  // the one it was loaded from
        uint32_t entry = 0;
        uint64_t bytes = 0;  // its file's size; 0 for a sprite, which shares its texture's file
        // The Refs naming it (and what it owns, an atlas its sprites) once it was in place: the
        // slot's own and, for a template, those inside it. Any more are holders.
        uint32_t ownRefs = 0;
    };
    // An instance Instantiate made; while it lives, it holds the template it was copied from.
    struct Instance {
        Ref<GameObject> object;
        Ref<GameObject> from;
    };
    // A scene handed to the scene manager, waiting for its factory call.
    struct SceneBuild {
        Ref<SceneAsset> asset;
        std::shared_ptr<const ContentCatalog> catalog;
        uint32_t entry = 0;
        int handle = 0;
    };

    explicit State(ContentOptions options);
    ~State();

    // --- set-up (ContentSystem.cpp)
    void RunWhenReady(std::function<void()> work);
    std::string PathOf(const ContentCatalog& catalog, const CatalogEntry& entry,
                       bool* cached) const;
    ResourceLocation LocationOf(const ContentCatalog& catalog, const CatalogEntry& entry) const;
    std::vector<ResourceLocation> FindLocations(const std::string& keyOrLabel,
                                                std::optional<AssetType> type) const;
    bool BuildScene(const std::string& name, Scene& scene);
    void DestroyAssets();
    // Releases the loaded assets nobody holds (ContentRelease.cpp); returns how many went.
    int ReleaseUnused();
    // Opens the catalogs on a reader thread and puts them in use (ContentSystem.cpp).
    Operation<ContentOutcome<bool>> Open();

    // --- update (ContentUpdate.cpp)
    const ContentCatalog& newest() const { return pendingCatalog ? *pendingCatalog : *catalog; }
    // True when some entry's file is neither shipped nor verified in the cache.
    bool Lacks(const ContentCatalog& from) const;
    // Puts the pending catalog in use once it lacks no file, on disk and then here; `then`
    // runs on the main thread either way, at once when there is nothing to promote.
    void PromoteIfComplete(std::function<void()> then);

    // --- loads (ContentLoader.cpp)
    Operation<ObjectOutcome> Request(const std::shared_ptr<const ContentCatalog>& catalog,
                                     uint32_t entry, bool sprite, int priority);
    void Arrive(const std::shared_ptr<Pending>& pending);
    void Finish(const std::shared_ptr<Pending>& pending);
    std::unique_ptr<Object> Build(Pending& pending, Loaded& slot);
    Object* LoadedObject(const std::string& cacheKey) const;
    // Puts a loaded asset in place under its cache key.
    Object* Store(const std::string& cacheKey, Loaded slot);
    static std::string CacheKeyOf(const CatalogEntry& entry, bool sprite);
    // The Refs that name a loaded asset or an object it owns (ContentRelease.cpp).
    static uint32_t RefsTo(const Object& asset);
    void SubmitRead(std::string_view key, int priority, std::function<void()> read);
    Sprite* SpriteOf(const std::shared_ptr<const ContentCatalog>& catalog,
                     const CatalogEntry& entry, Texture2D* texture);

    ContentOptions options;
    std::unique_ptr<FileReaderPool> readers;
    std::function<bool(std::string_view key)> holdReads;
    std::vector<std::pair<int, std::function<void()>>> heldReads;  // priority, read
    std::optional<Operation<ContentOutcome<bool>>> init;
    int openings = 0;  // Open calls so far: only the latest one's catalogs are put in use
    bool initialized = false;
    std::string initError;
    // The catalog every load reads. Every file it names is here, unless one was lost since (a
    // cached file that fails its check is deleted); the update check then has it fetched again.
    std::shared_ptr<const ContentCatalog> catalog;
    // A newer catalog from the server that lacks files still: downloads fetch for it, and it
    // is put in use only once all of them are verified, so that no asset loses the file it
    // has before its new one is here, and every asset of a start comes from one catalog.
    std::shared_ptr<const ContentCatalog> pendingCatalog;
    std::shared_ptr<const ContentCatalog> builtin;

    std::unordered_map<std::string, Loaded> loaded;
    std::unordered_map<std::string, std::shared_ptr<Pending>> pending;
    std::vector<Instance> instances;
    std::unordered_map<std::string, std::deque<std::shared_ptr<SceneBuild>>> scenesToBuild;
    // Members of templates, scenes and tables this host does not know, warned about once.
    UnknownMembers unknownMembers;
};

// Resolves references of a file being built to the assets loaded as its dependencies. It
// reads tolerantly: what the content build checked is sound, so a member this host does not
// know comes from content made for a newer one.
class RuntimeReadContext final : public ReadContext {
public:
    RuntimeReadContext(ContentSystem::State& state, std::shared_ptr<const ContentCatalog> catalog,
                       const CatalogEntry& entry)
        : ReadContext(&state.unknownMembers),
          m_state(state),
          m_catalog(std::move(catalog)),
          m_entry(entry) {}

    Object* Asset(const AssetToken& token, const AssetRequest& request) override;
    std::string ContentGuid(const AssetToken& token) override;
    std::string Source() const override;

private:
    ContentSystem::State& m_state;
    std::shared_ptr<const ContentCatalog> m_catalog;
    const CatalogEntry& m_entry;
};

}  // namespace engine
