// Releasing what nobody holds: the holders of a loaded asset are counted from the Refs that
// name it beyond its own, and an asset that stays keeps what it depends on.

#include "engine/assets/ContentState.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"

#include "engine/core/World.h"

#include <unordered_set>

namespace engine {

namespace {

using KeySet = std::unordered_set<std::string>;

void AddDependencies(const ContentCatalog& catalog, const CatalogEntry& entry, KeySet& keys) {
    for (uint32_t dep : catalog.DependenciesOf(entry))
        keys.insert(ContentSystem::State::CacheKeyOf(catalog.entry(dep), false));
}

}  // namespace

uint32_t ContentSystem::State::RefsTo(const Object& asset) {
    uint32_t refs = asset.refCount();
    // An image showing a sprite of an atlas holds the atlas that owns the sprite.
    if (const auto* atlas = dynamic_cast<const SpriteAtlas*>(&asset)) {
        for (const Sprite* sprite : atlas->GetSprites())
            refs += sprite->refCount();
    }
    return refs;
}

int ContentSystem::State::ReleaseUnused() {
    // An instance that is gone no longer holds its template.
    std::erase_if(instances, [](const Instance& instance) { return !instance.object; });
    int released = 0;
    // Releasing an asset lets go of the Refs it held (a template's sprites, a sprite's
    // texture), so rounds go on until one releases nothing.
    for (;;) {
        // What loads and scene builds under way will read when they complete.
        KeySet kept;
        for (const auto& [key, load] : pending) {
            const CatalogEntry& entry = load->catalog->entry(load->entry);
            if (load->sprite)
                kept.insert(CacheKeyOf(entry, false));
            AddDependencies(*load->catalog, entry, kept);
        }
        for (const auto& [name, builds] : scenesToBuild) {
            for (const auto& build : builds)
                AddDependencies(*build->catalog, build->catalog->entry(build->entry), kept);
        }
        std::vector<std::string> reached;
        for (const auto& [key, slot] : loaded) {
            if (slot.object && RefsTo(*slot.object) > slot.ownRefs)
                reached.push_back(key);
        }
        reached.insert(reached.end(), kept.begin(), kept.end());
        kept.insert(reached.begin(), reached.end());
        while (!reached.empty()) {
            std::string key = std::move(reached.back());
            reached.pop_back();
            auto it = loaded.find(key);
            if (it == loaded.end() || !it->second.catalog)
                continue;
            KeySet deps;
            const Loaded& slot = it->second;
            AddDependencies(*slot.catalog, slot.catalog->entry(slot.entry), deps);
            for (const auto& dep : deps) {
                if (kept.insert(dep).second)
                    reached.push_back(dep);
            }
        }
        std::vector<Loaded> unheld;
        for (auto it = loaded.begin(); it != loaded.end();) {
            if (kept.count(it->first)) {
                ++it;
                continue;
            }
            unheld.push_back(std::move(it->second));
            it = loaded.erase(it);
        }
        if (unheld.empty())
            return released;
        for (auto& slot : unheld) {
            if (!slot.object)
                continue;  // destroyed by someone else already
            ++released;
            // Templates belong to the template store; the rest goes with its slot.
            if (!slot.owned && World::HasCurrent())
                Object::DestroyImmediate(slot.object.get());
        }
    }
}

}  // namespace engine
