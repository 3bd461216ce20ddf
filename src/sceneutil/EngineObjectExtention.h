#pragma once

#include "engine/core/Ref.h"
#include "engine/lua/Ref.h"

#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
class Object;
class Renderer;
class SortingGroup;
}  // namespace engine

// Short calls on scene objects for the scripts, and the drawing order of characters made of
// many renderers. The renderers and sorting groups of a character are looked up once and
// cached by the object's instance id for the rest of the run (entries go only with
// RemoveSelf), so that a character changing its depth every frame walks two short arrays.
class EngineObjectExtention {
public:
    static bool IsNull(const engine::Object* o) { return o == nullptr; }
    // The instance table of the object's LuaComponent (a LuaUpdateComponent counts); empty
    // when the object is null or has none.
    static lua::Ref GetLuaTable(engine::GameObject* o);
    static void SetLocalPosX(engine::GameObject& go, float posX);
    static void SetLocalPosY(engine::GameObject& go, float posY);
    // Local position (posX, posY, 0): unlike the transform's own call, z becomes 0.
    static void SetLocalPosXY(engine::GameObject& go, float posX, float posY);
    // Local scale (scale, scale, 1).
    static void SetLocalScale(engine::GameObject& go, float scale);
    // Drops the object's cache entries and destroys it; nothing for a null object.
    static void RemoveSelf(engine::GameObject* go);

    // The entry becomes the renderers (sorting groups) of the object and its active
    // descendants as they are now.
    static void RefreshRendererDict(engine::GameObject& go);
    static void RefreshSortingGroupDict(engine::GameObject& go);
    // Sets the sorting order on every cached renderer and then every cached sorting group of
    // the object, filling the entries on first use; no layer test is made. Cached objects
    // destroyed since are passed over.
    static void ChangeAvatarOrder(engine::GameObject& go, int sortingOrder);
    // Sets the sorting order of the object's renderer and sorting group when they draw on
    // layerId; a subtree whose root draws on another layer is left alone entirely, while
    // objects that draw nothing pass on to their children. Walks without recursion.
    static void ChangeSortingOrderIncludingChildren(engine::GameObject& go, int layerId,
                                                    int sortingOrder);
    // The step for one object: false when it draws on another layer (its children are then
    // not visited).
    static bool ChangeSortingOrder(engine::GameObject& go, int layerId, int sortingOrder);

    // Whether either cache holds an entry for the object of this instance id.
    static bool HasCacheEntry(int instanceId);

private:
    struct Caches {
        std::unordered_map<int, std::vector<engine::Ref<engine::Renderer>>> _rendererDict;
        std::unordered_map<int, std::vector<engine::Ref<engine::SortingGroup>>> _sortingGroupDict;
    };
    // Made on first use; lives for the run.
    static Caches& Instance();
};
