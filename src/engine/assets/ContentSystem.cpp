/*
 * Loads game content by key or guid from a catalog, and copies templates or builds scenes from
 * what it loads. The catalogs are opened on a reader thread and put in place on the main thread;
 * loads asked for meanwhile queue on that opening. Load is the common path: it resolves an address
 * to a catalog entry, checks its type and passes it to State::Request, and Instantiate and
 * LoadScene continue from its outcome. Scenes take one more step, since the scene manager calls
 * back by name into BuildScene. Callbacks hold the shared State weakly, so they do nothing or fail
 * once it is gone. Initialize or Reopen must come before any load.
 */
#include "engine/assets/ContentSystem.h"

#include "engine/assets/CatalogFiles.h"
#include "engine/assets/ContentState.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

// Set by the constructor and cleared first thing in the destructor; it owns nothing. A non-null
// value is also what makes a second construction throw.
ContentSystem* g_current = nullptr;

// For refusals decided before any work starts: the caller gets an ordinary handle carrying the
// error, so it handles these like failures that come later.
template <typename T>
ContentHandle<T> FailLater(std::string error) {
    Operation<ContentOutcome<T>> done;
    done.Complete(ContentOutcome<T>::Failure(std::move(error)));
    return ContentHandle<T>(done);
}

}  // namespace

// Looks the scene up by handle on each call instead of keeping a pointer, so a scene unloaded
// since then gives null, not a dangling pointer. Handle 0 means nothing was built yet, as in a
// record loaded without activation.
Scene* SceneInstance::scene() const {
    if (handle == 0 || !World::HasCurrent())
        return nullptr;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        if (Scene* scene = SceneManager::GetSceneAt(i); scene->handle() == handle)
            return scene;
    }
    return nullptr;
}

// --- state

ContentSystem::State::State(ContentOptions opts) : options(std::move(opts)) {
    // Settled once here, before any path is made from it; PathOf, Open and CachedFilePath all rely
    // on the directory being filled in.
    if (options.cacheDirectory.empty())
        options.cacheDirectory = Application::persistentDataPath() + "/content";
    readers = std::make_unique<FileReaderPool>(options.readerThreads);
}

ContentSystem::State::~State() {
    readers.reset();  // no reader thread touches anything below from here on
    DestroyAssets();
}

// Destroys every loaded asset but leaves the State usable: the next load of a key starts from an
// empty map.
void ContentSystem::State::DestroyAssets() {
    // The map is emptied before anything is destroyed, so code that runs during the destruction
    // finds no half-destroyed entries and can't upset this loop. The clear matters because a
    // moved-from map isn't guaranteed to be empty.
    auto all = std::move(loaded);
    loaded.clear();
    for (auto& [key, slot] : all) {
        // Templates belong to the template store; the rest is ours.
        if (!slot.owned && slot.object && World::HasCurrent())
            Object::DestroyImmediate(slot.object.get());
    }
    all.clear();
}

// Runs `work` at once, inside the caller's call, unless an opening is under way; then it runs when
// that opening completes. It also runs after a failed opening, so `work` must test `initialized`
// itself and report `initError`, as Load and LoadResourceLocations do.
void ContentSystem::State::RunWhenReady(std::function<void()> work) {
    if (initialized || !init || init->done()) {
        work();
        return;
    }
    init->Then([work = std::move(work)](const ContentOutcome<bool>&) { work(); });
}

// Finds a local file for the entry, trying the download cache first and then the shipped content.
// `cached` turns true just for a file in the cache. An empty result means the file is in neither
// place.
std::string ContentSystem::State::PathOf(const ContentCatalog& from, const CatalogEntry& entry,
                                         bool* cached) const {
    *cached = false;
    // Compares identity, not content: the built-in catalog's own entries go straight to the
    // shipped directory and never look in the cache.
    if (&from == builtin.get())
        return options.builtinDirectory + "/" + std::string(entry.file);
    // Cached files are named by their hash, so two versions of one asset sit side by side and a
    // file unchanged between catalogs is found again without a new download.
    std::string downloaded = options.cacheDirectory + "/files/" + std::string(entry.sha256);
    // The overload with an error code doesn't throw; a path that can't be examined counts as not
    // downloaded.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(downloaded, ignored)) {
        *cached = true;
        return downloaded;
    }
    // An updated catalog shares most files with the built-in one.
    if (builtin) {
        // Both key and hash must match. If an update changes asset A but not B, B's hash is the
        // same in both catalogs and its shipped file is used, while A's differs and falls through
        // to the empty path.
        if (const CatalogEntry* shipped = builtin->FindKey(entry.key);
            shipped != nullptr && shipped->sha256 == entry.sha256)
            return options.builtinDirectory + "/" + std::string(shipped->file);
    }
    return {};
}

ResourceLocation ContentSystem::State::LocationOf(const ContentCatalog& from,
                                                  const CatalogEntry& entry) const {
    ResourceLocation location;
    location.primaryKey = entry.key;
    location.guid = entry.guid;
    location.type = entry.type;
    bool cached = false;
    location.path = PathOf(from, entry, &cached);
    location.size = entry.size;
    location.sha256 = entry.sha256;
    // Dependencies are stored as indices that mean something only within `from`, so they leave
    // here as keys.
    for (uint32_t dep : from.DependenciesOf(entry))
        location.dependencies.emplace_back(from.entry(dep).key);
    return location;
}

// Called by the scene manager through the factory set in the constructor. It is given just a name,
// so the asset and catalog to build from come from the queue Activate filled; the handle written
// at the end tells Activate's callback that the build worked.
bool ContentSystem::State::BuildScene(const std::string& name, Scene& scene) {
    auto queue = scenesToBuild.find(name);
    if (queue == scenesToBuild.end() || queue->second.empty()) {
        Log::Error("Scene '{}' was not loaded through the content system", name);
        return false;
    }
    // First in, first out: if two loads of scene "Arena" are queued, the first build takes the
    // first record. The record is popped before anything can fail, so a failed build doesn't leave
    // its record for the next load of that name.
    auto build = queue->second.front();
    queue->second.pop_front();
    if (queue->second.empty())
        scenesToBuild.erase(queue);
    SceneAsset* asset = build->asset.get();
    // The queue doesn't keep the asset alive against ReleaseAllAssets, which can run between the
    // activation and this build; the Ref then reads null.
    if (asset == nullptr) {
        Log::Error("Scene '{}' couldn't be built: its asset was released", name);
        return false;
    }
    // The index belongs to the catalog captured at activation. Using the state's present catalog
    // here could pick another entry if an update or Reopen had replaced it meanwhile.
    const CatalogEntry& entry = build->catalog->entry(build->entry);
    RuntimeReadContext context(*this, build->catalog, entry);
    try {
        TemplateBuilder::Build(asset->document(), scene, context, {});
    } catch (const std::exception& e) {
        Log::Error("Content: couldn't build scene '{}' ({}): {}", entry.key, entry.file, e.what());
        return false;
    }
    // Written only on success. Every earlier return leaves it 0, which Activate's callback reads
    // as a failed build.
    build->handle = scene.handle();
    return true;
}

// --- facade

ContentSystem::ContentSystem(ContentOptions options) {
    if (g_current != nullptr)
        throw std::logic_error("only one content system may exist at a time");
    // Made before g_current is set, so if the State's constructor throws, no current system is
    // left behind.
    m_state = std::make_shared<State>(std::move(options));
    g_current = this;
    // The scene manager keeps this function, so it holds the state weakly; a shared pointer would
    // keep the state and its assets alive past the system's end.
    std::weak_ptr<State> weak = m_state;
    SceneManager::SetSceneFactory([weak](const std::string& name, Scene& scene) {
        auto state = weak.lock();
        if (!state) {
            Log::Error("Scene '{}' couldn't be loaded: the content system is gone", name);
            return false;
        }
        return state->BuildScene(name, scene);
    });
}

// The order matters: the factory goes first so that no scene build reaches a state being torn
// down, then the update, then the state. When no world is current, the scene manager isn't
// touched.
ContentSystem::~ContentSystem() {
    g_current = nullptr;
    if (World::HasCurrent())
        SceneManager::SetSceneFactory({});
    m_update.reset();  // cancels the update's requests before the state they report to goes
    m_state.reset();
}

ContentSystem* ContentSystem::Current() {
    return g_current;
}

namespace {

// The catalogs found at start-up. Read on a reader thread: they may be large.
struct OpenedCatalogs {
    std::shared_ptr<const ContentCatalog> builtin;
    std::shared_ptr<const ContentCatalog> kept;
    std::shared_ptr<const ContentCatalog> pending;
    std::string error;  // why the built-in one could not be opened

    // Without a built-in catalog the other two stay null and the opening fails as a whole, even if
    // a kept one exists. Problems with the kept or pending catalog are not fatal.
    OpenedCatalogs(const std::string& builtinDirectory, const std::string& cacheDirectory) {
        builtin = CatalogFiles(builtinDirectory).Open(CatalogFiles::kInUse, error);
        if (!builtin)
            return;
        CatalogFiles cache(cacheDirectory);
        kept = OpenKept(cache, CatalogFiles::kInUse);
        pending = OpenKept(cache, CatalogFiles::kPending);
        // One the catalog in use has caught up with (its promotion was cut short) is done with.
        const ContentCatalog& inUse = kept ? *kept : *builtin;
        if (pending && pending->hash() == inUse.hash()) {
            pending = nullptr;
            cache.Remove(CatalogFiles::kPending);
        }
    }

    // Null both for a missing catalog, which is normal and silent, and for an unusable one, which
    // is logged. The caller then falls back to the built-in catalog.
    static std::shared_ptr<const ContentCatalog> OpenKept(const CatalogFiles& cache,
                                                          std::string_view name) {
        if (!cache.Exists(name))
            return nullptr;
        std::string error;
        auto catalog = cache.Open(name, error);
        if (!catalog)
            Log::Warning("Content: a kept catalog is unusable and left unused: {}", error);
        return catalog;
    }
};

}  // namespace

// The operation is kept even if it failed, so calling this again returns the same failure; Reopen
// is what tries again.
ContentHandle<bool> ContentSystem::Initialize() {
    if (!m_state->init)
        m_state->init = m_state->Open();
    return ContentHandle<bool>(*m_state->init);
}

ContentHandle<bool> ContentSystem::Reopen() {
    State& state = *m_state;
    if (!state.init)
        return Initialize();
    // Cleared before the new opening starts, so that loads asked for from now on wait for it
    // instead of using the old catalog. If the opening fails the flag stays false, and later loads
    // fail with its error.
    state.initialized = false;
    state.init = state.Open();
    return ContentHandle<bool>(*state.init);
}

// Reads the catalogs on a reader thread, then posts the result to the main thread, which alone
// changes the state. The directories are captured by value because the reader must not depend on
// the State still being there.
Operation<ContentOutcome<bool>> ContentSystem::State::Open() {
    Operation<ContentOutcome<bool>> done;
    std::weak_ptr<State> weak = weak_from_this();
    // Numbers the openings so that an outdated result can be told apart. If opening 1 is still
    // reading when Reopen starts opening 2, result 1 arrives, finds the counter at 2 and is
    // dropped, whichever finishes first.
    int opening = ++openings;
    readers->Submit(1000, [weak, done, opening, builtinDirectory = options.builtinDirectory,
                           cacheDirectory = options.cacheDirectory] {
        auto opened = std::make_shared<OpenedCatalogs>(builtinDirectory, cacheDirectory);
        MainThread::Post([weak, done, opening, opened] {
            auto state = weak.lock();
            // A later opening replaced this one; it reads the files again.
            if (!state || state->openings != opening)
                return;
            if (!opened->builtin) {
                // Stored before the operation completes, because the loads waiting on it read the
                // error when they run.
                state->initError = opened->error;
                Log::Error("Content: couldn't open the built-in catalog: {}", opened->error);
                done.CompleteNow(ContentOutcome<bool>::Failure(opened->error));
                return;
            }
            state->builtin = opened->builtin;
            state->catalog = opened->kept ? opened->kept : opened->builtin;
            state->pendingCatalog = opened->pending;
            // A pending catalog whose last file came just before the end of the last run.
            state->PromoteIfComplete([weak, done] {
                if (auto state = weak.lock()) {
                    // Set only after the promotion step has finished, so no load starts on a
                    // catalog about to be replaced, and before completing, because the waiting
                    // loads test this flag.
                    state->initialized = true;
                    done.CompleteNow(ContentOutcome<bool>::Success(true));
                }
            });
        });
    });
    return done;
}

bool ContentSystem::isInitialized() const {
    return m_state->initialized;
}

std::shared_ptr<const ContentCatalog> ContentSystem::catalog() const {
    return m_state->catalog;
}

std::shared_ptr<const ContentCatalog> ContentSystem::builtinCatalog() const {
    return m_state->builtin;
}

std::shared_ptr<const ContentCatalog> ContentSystem::pendingCatalog() const {
    return m_state->pendingCatalog;
}

const std::string& ContentSystem::builtinDirectory() const {
    return m_state->options.builtinDirectory;
}

const std::string& ContentSystem::cacheDirectory() const {
    return m_state->options.cacheDirectory;
}

// Must give the same layout that PathOf looks in, or downloaded files would not be found. It
// doesn't check that the file exists.
std::string ContentSystem::CachedFilePath(std::string_view sha256) const {
    return m_state->options.cacheDirectory + "/files/" + std::string(sha256);
}

std::vector<ResourceLocation> ContentSystem::State::FindLocations(
    const std::string& keyOrLabel, std::optional<AssetType> type) const {
    // Stays empty if no catalog has been opened yet; that isn't reported as an error.
    std::vector<ResourceLocation> locations;
    if (!catalog)
        return locations;
    // Catalog order, each entry once, whether it matched by key, by label or both.
    auto labelled = catalog->WithLabel(keyOrLabel);
    std::vector<uint32_t> indices(labelled.begin(), labelled.end());
    if (const CatalogEntry* byKey = catalog->FindKey(keyOrLabel)) {
        // Keeps the list sorted, which both the search and `unique` need. With labelled entries 2,
        // 5, 9 and a key match at 5, the insert gives 2, 5, 5, 9 and `unique` brings it back to 2,
        // 5, 9; a key match at 7 gives 2, 5, 7, 9.
        indices.insert(std::lower_bound(indices.begin(), indices.end(), byKey->index),
                       byKey->index);
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    }
    for (uint32_t index : indices) {
        const CatalogEntry& entry = catalog->entry(index);
        if (!type || entry.type == *type)
            locations.push_back(LocationOf(*catalog, entry));
    }
    return locations;
}

std::vector<ResourceLocation> ContentSystem::FindLocations(const std::string& keyOrLabel,
                                                           std::optional<AssetType> type) const {
    return m_state->FindLocations(keyOrLabel, type);
}

// The search itself is FindLocations; this adds the wait for an opening under way. An unknown name
// succeeds with an empty list, while a failed opening fails the handle.
ContentHandle<std::vector<ResourceLocation>> ContentSystem::LoadResourceLocations(
    const std::string& keyOrLabel, std::optional<AssetType> type) {
    using Locations = std::vector<ResourceLocation>;
    if (!m_state->init) {
        Log::Error("Content: locations of '{}' asked for before Initialize", keyOrLabel);
        return FailLater<Locations>("the content system is not initialised");
    }
    Operation<ContentOutcome<Locations>> done;
    std::weak_ptr<State> weak = m_state;
    m_state->RunWhenReady([weak, done, keyOrLabel, type] {
        auto state = weak.lock();
        if (!state)
            return;
        if (!state->initialized) {
            done.Complete(ContentOutcome<Locations>::Failure(state->initError));
            return;
        }
        done.Complete(ContentOutcome<Locations>::Success(state->FindLocations(keyOrLabel, type)));
    });
    return ContentHandle<Locations>(done);
}

// Every load ends up here, typed by the caller through `request`. Key or guid is resolved when the
// catalog is ready, not when the call is made, so a load asked for during a Reopen uses the new
// catalog.
ContentHandle<Ref<Object>> ContentSystem::Load(Address address, const AssetRequest& request,
                                               int priority) {
    std::string name = address.byGuid ? "guid " + address.guid : "'" + address.key + "'";
    if (!m_state->init) {
        Log::Error("Content: load of {} asked for before Initialize", name);
        return FailLater<Ref<Object>>("the content system is not initialised");
    }
    Operation<ObjectOutcome> done;
    std::weak_ptr<State> weak = m_state;
    m_state->RunWhenReady([weak, done, address, request, priority, name] {
        auto state = weak.lock();
        if (!state)
            return;
        if (!state->initialized) {
            done.Complete(ObjectOutcome::Failure(state->initError));
            return;
        }
        // A shared copy, so the entry pointer and index stay valid for this request even if the
        // state's catalog is replaced. Request gets both together because an index means nothing
        // in another catalog.
        auto catalog = state->catalog;
        const CatalogEntry* entry =
            address.byGuid ? catalog->FindGuid(address.guid) : catalog->FindKey(address.key);
        if (entry == nullptr) {
            Log::Error("Content: there is no asset {}", name);
            done.Complete(ObjectOutcome::Failure(fmt::format("there is no asset {}", name)));
            return;
        }
        // Checked from the catalog alone, so asking for the wrong type fails without reading the
        // file.
        if (!request.Accepts(entry->type)) {
            std::string error = fmt::format("'{}' is a {}, not a {}", entry->key,
                                            AssetTypeName(entry->type), request.className);
            Log::Error("Content: {}", error);
            done.Complete(ObjectOutcome::Failure(error));
            return;
        }
        state->Request(catalog, entry->index, request.sprite, priority)
            .Then([done](const ObjectOutcome& outcome) { done.CompleteNow(outcome); });
    });
    return ContentHandle<Ref<Object>>(done);
}

ContentHandle<Ref<GameObject>> ContentSystem::Instantiate(const std::string& key,
                                                          const Vector3& position,
                                                          const Quaternion& rotation,
                                                          Transform* parent) {
    return Instantiate(Address{key, {}}, position, rotation, parent);
}

ContentHandle<Ref<GameObject>> ContentSystem::Instantiate(const AssetReference& reference,
                                                          const Vector3& position,
                                                          const Quaternion& rotation,
                                                          Transform* parent) {
    return Instantiate(Address{{}, reference.guid, true}, position, rotation, parent);
}

// Loads the template, then copies it in the load's callback. Failures of the load pass through
// with their error, and an exception thrown while copying becomes a failed handle.
ContentHandle<Ref<GameObject>> ContentSystem::Instantiate(Address address, const Vector3& position,
                                                          const Quaternion& rotation,
                                                          Transform* parent) {
    using Outcome = ContentOutcome<Ref<GameObject>>;
    Operation<Outcome> done;
    // The parent may be destroyed while the template loads. The Ref then reads null and the copy
    // is placed without a parent.
    Ref<Transform> parentRef(parent);
    std::weak_ptr<State> weak = m_state;
    Load(std::move(address), AssetClass<GameObject>::request, 0)
        .operation()
        .Then([weak, done, position, rotation, parentRef](const ObjectOutcome& outcome) {
            auto state = weak.lock();
            auto* original = dynamic_cast<GameObject*>(outcome.value.get());
            if (!state || outcome.status != AsyncStatus::Succeeded || original == nullptr) {
                done.CompleteNow(Outcome::Failure(outcome.error));
                return;
            }
            GameObject* copy = nullptr;
            try {
                copy = GameObject::Instantiate(*original, position, rotation, parentRef.get());
            } catch (const std::exception& e) {
                Log::Error("Content: couldn't instantiate '{}': {}", original->name(), e.what());
                done.CompleteNow(Outcome::Failure(e.what()));
                return;
            }
            // Instances destroyed elsewhere leave records with a null object. Clearing them at
            // each new instance keeps the list from growing without end.
            std::erase_if(state->instances,
                          [](const State::Instance& instance) { return !instance.object; });
            // The original is recorded with its copy so that the template counts as held for as
            // long as the instance lives.
            state->instances.push_back({Ref<GameObject>(copy), Ref<GameObject>(original)});
            done.CompleteNow(Outcome::Success(Ref<GameObject>(copy)));
        });
    return ContentHandle<Ref<GameObject>>(done);
}

bool ContentSystem::ReleaseInstance(GameObject* instance) {
    auto& instances = m_state->instances;
    auto it = std::find_if(instances.begin(), instances.end(),
                           [instance](const auto& made) { return made.object == instance; });
    // The null test is needed: the record of an instance already destroyed reads null and would
    // otherwise match a null argument.
    if (instance == nullptr || it == instances.end())
        return false;
    // Forgotten before it is destroyed, so a second call for the same instance returns false.
    instances.erase(it);
    Object::Destroy(instance);
    return true;
}

int ContentSystem::instanceCount() const {
    int count = 0;
    // Destroyed instances stay in the list until the next Instantiate, so the live ones are
    // counted: three made and one destroyed elsewhere gives 2, not the list's size of 3.
    for (const auto& made : m_state->instances)
        count += made.object ? 1 : 0;
    return count;
}

ContentHandle<SceneInstance> ContentSystem::LoadScene(const std::string& key, LoadSceneMode mode,
                                                      bool activateOnLoad, int priority) {
    return LoadScene(Address{key, {}}, mode, activateOnLoad, priority);
}

ContentHandle<SceneInstance> ContentSystem::LoadScene(const AssetReference& reference,
                                                      LoadSceneMode mode, bool activateOnLoad,
                                                      int priority) {
    return LoadScene(Address{{}, reference.guid, true}, mode, activateOnLoad, priority);
}

namespace {

// Queues a build record and asks the scene manager for the scene. The record is shared: BuildScene
// fills in its handle, and the callback here reads it to complete the operation.
void Activate(const std::shared_ptr<ContentSystem::State>& state, SceneAsset& asset,
              SceneInstance record, Operation<ContentOutcome<SceneInstance>> done) {
    using Outcome = ContentOutcome<SceneInstance>;
    auto catalog = state->catalog;
    // Looked up afresh because the catalog may have changed since the asset was loaded, above all
    // when ActivateScene comes much later.
    const CatalogEntry* entry = catalog->FindKey(asset.key());
    if (entry == nullptr) {
        done.CompleteNow(Outcome::Failure("the scene is no longer in the catalog"));
        return;
    }
    auto build = std::make_shared<ContentSystem::State::SceneBuild>();
    build->asset = &asset;
    build->catalog = catalog;
    build->entry = entry->index;
    // Must come before SceneManager::LoadScene, whose factory call finds the build under this
    // name.
    state->scenesToBuild[record.name].push_back(build);
    SceneManager::LoadScene(record.name, record.mode)
        .Then([build, record, done](const bool& ok) mutable {
            if (!ok || build->handle == 0) {
                done.CompleteNow(
                    Outcome::Failure(fmt::format("scene '{}' couldn't be built", record.key)));
                return;
            }
            record.handle = build->handle;
            record.activated = true;
            done.CompleteNow(Outcome::Success(record));
        });
}

}  // namespace

// Shares Load with the other assets and then either builds the scene or stops. Without activation
// the result is a success whose handle is still 0; it carries the key, name and mode that
// ActivateScene needs.
ContentHandle<SceneInstance> ContentSystem::LoadScene(Address address, LoadSceneMode mode,
                                                      bool activate, int priority) {
    using Outcome = ContentOutcome<SceneInstance>;
    Operation<Outcome> done;
    std::weak_ptr<State> weak = m_state;
    Load(std::move(address), AssetClass<SceneAsset>::request, priority)
        .operation()
        .Then([weak, done, mode, activate](const ObjectOutcome& outcome) {
            auto state = weak.lock();
            auto* asset = dynamic_cast<SceneAsset*>(outcome.value.get());
            if (!state || outcome.status != AsyncStatus::Succeeded || asset == nullptr) {
                done.CompleteNow(Outcome::Failure(outcome.error));
                return;
            }
            SceneInstance record;
            record.key = asset->key();
            record.name = asset->name();
            record.mode = mode;
            if (!activate) {
                done.CompleteNow(Outcome::Success(record));
                return;
            }
            Activate(state, *asset, record, done);
        });
    return ContentHandle<SceneInstance>(done);
}

// Takes the record from a load made without activation and keeps its name and mode. An activated
// record is refused, which stops the same record from building its scene twice.
ContentHandle<SceneInstance> ContentSystem::ActivateScene(const SceneInstance& scene) {
    using Outcome = ContentOutcome<SceneInstance>;
    if (scene.activated)
        return FailLater<SceneInstance>("the scene is already activated");
    Operation<Outcome> done;
    std::weak_ptr<State> weak = m_state;
    // Loads by key again because the record holds no asset: one still loaded is shared, one
    // unloaded in between is read anew.
    LoadAsset<SceneAsset>(scene.key).Then(
        [weak, done, scene](const ContentHandle<Ref<SceneAsset>>& handle) {
            auto state = weak.lock();
            if (!state || !handle.result()) {
                done.CompleteNow(Outcome::Failure(handle.error()));
                return;
            }
            Activate(state, *handle.result(), scene, done);
        });
    return ContentHandle<SceneInstance>(done);
}

void ContentSystem::ReleaseAllAssets() {
    m_state->DestroyAssets();
}

int ContentSystem::UnloadUnusedAssets() {
    return m_state->ReleaseUnused();
}

int ContentSystem::loadedAssetCount() const {
    int count = 0;
    // A slot can outlive its object or have none yet, so the objects are counted, not the slots.
    for (const auto& [key, slot] : m_state->loaded)
        count += slot.object ? 1 : 0;
    return count;
}

uint64_t ContentSystem::loadedAssetBytes() const {
    uint64_t bytes = 0;
    for (const auto& [key, slot] : m_state->loaded)
        bytes += slot.object ? slot.bytes : 0;
    return bytes;
}

void ContentSystem::HoldReads(std::function<bool(std::string_view key)> held) {
    m_state->holdReads = std::move(held);
}

void ContentSystem::ReleaseHeldReads() {
    // The filter is dropped before the held reads are handed over, so reads asked for from now on
    // aren't held.
    m_state->holdReads = nullptr;
    // The list is swapped out for an empty one first, so each held read is submitted once. Each
    // keeps its own priority, so holding reads back doesn't change how they rank against each
    // other.
    for (auto& [priority, read] : std::exchange(m_state->heldReads, {}))
        m_state->readers->Submit(priority, std::move(read));
}

size_t ContentSystem::RunQueuedReads() {
    return m_state->readers->RunQueued();
}

}  // namespace engine
