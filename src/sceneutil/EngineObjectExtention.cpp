/*
 * Gives scripts direct operations on scene objects and sets the drawing order of whole
 * hierarchies. The order has two paths: ChangeAvatarOrder uses component lists kept in one shared
 * pair of maps, while ChangeSortingOrderIncludingChildren walks the live hierarchy and tests
 * layers. The lists do not notice later changes to the hierarchy, so code that adds renderers or
 * sorting groups must call the matching refresh method before the next ChangeAvatarOrder.
 */
#include "sceneutil/EngineObjectExtention.h"

#include "components/LuaComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"
#include "sceneutil/TransformExt.h"

using engine::GameObject;

namespace {

template <typename T>
std::vector<engine::Ref<T>> FindInHierarchy(const GameObject& go) {
    // Refs rather than raw pointers, because a list can outlive its components; ChangeAvatarOrder
    // tests each one before use.
    std::vector<engine::Ref<T>> found;
    for (T* component : go.GetComponentsInChildren<T>())
        found.emplace_back(component);
    return found;
}

// The object's entry, filled on first use.
template <typename T>
const std::vector<engine::Ref<T>>& EntryOf(
    std::unordered_map<int, std::vector<engine::Ref<T>>>& map, const GameObject& go) {
    // One lookup both finds the entry and reserves a missing one. An object without such
    // components keeps an empty list and is not searched again.
    auto [it, added] = map.try_emplace(go.GetInstanceID());
    if (added)
        it->second = FindInHierarchy<T>(go);
    // The reference survives insertions for other objects, since unordered_map does not move its
    // elements, but not the erasure of this entry.
    return it->second;
}

}  // namespace

EngineObjectExtention::Caches& EngineObjectExtention::Instance() {
    static Caches caches;
    return caches;
}

lua::Ref EngineObjectExtention::GetLuaTable(GameObject* o) {
    if (!o)
        return {};
    auto* component = o->GetComponent<LuaComponent>();
    return component ? component->GetLuaTable() : lua::Ref();
}

void EngineObjectExtention::SetLocalPosX(GameObject& go, float posX) {
    TransformExt::SetLocalPosX(*go.transform(), posX);
}

void EngineObjectExtention::SetLocalPosY(GameObject& go, float posY) {
    TransformExt::SetLocalPosY(*go.transform(), posY);
}

void EngineObjectExtention::SetLocalPosXY(GameObject& go, float posX, float posY) {
    go.transform()->SetLocalPosition({posX, posY, 0.0f});
}

void EngineObjectExtention::SetLocalScale(GameObject& go, float scale) {
    go.transform()->SetLocalScale({scale, scale, 1.0f});
}

void EngineObjectExtention::RemoveSelf(GameObject* go) {
    if (!go)
        return;
    Caches& caches = Instance();
    // The id is read while the object is still there, before Destroy. Erasing an id that has no
    // entry does nothing, so no test is needed.
    caches._rendererDict.erase(go->GetInstanceID());
    caches._sortingGroupDict.erase(go->GetInstanceID());
    engine::Object::Destroy(go);
}

void EngineObjectExtention::RefreshRendererDict(GameObject& go) {
    // Replaces an existing list, unlike EntryOf, which keeps it.
    Instance()._rendererDict[go.GetInstanceID()] = FindInHierarchy<engine::Renderer>(go);
}

void EngineObjectExtention::RefreshSortingGroupDict(GameObject& go) {
    Instance()._sortingGroupDict[go.GetInstanceID()] = FindInHierarchy<engine::SortingGroup>(go);
}

void EngineObjectExtention::ChangeAvatarOrder(GameObject& go, int sortingOrder) {
    Caches& caches = Instance();
    for (const auto& renderer : EntryOf(caches._rendererDict, go)) {
        if (renderer)
            renderer->SetSortingOrder(sortingOrder);
    }
    for (const auto& group : EntryOf(caches._sortingGroupDict, go)) {
        if (group)
            group->SetSortingOrder(sortingOrder);
    }
}

bool EngineObjectExtention::ChangeSortingOrder(GameObject& go, int layerId, int sortingOrder) {
    auto* renderer = go.GetComponent<engine::Renderer>();
    auto* group = go.GetComponent<engine::SortingGroup>();
    // True although nothing was set, so that the walk goes on through plain grouping objects to
    // their children.
    if (!renderer && !group)
        return true;
    // Both layers are tested before either order is written. With layerId 3, a renderer on 3 and a
    // group on 5 give false, and the renderer keeps its order.
    if ((renderer && renderer->sortingLayerID() != layerId) ||
        (group && group->sortingLayerID() != layerId))
        return false;
    if (renderer)
        renderer->SetSortingOrder(sortingOrder);
    if (group)
        group->SetSortingOrder(sortingOrder);
    return true;
}

void EngineObjectExtention::ChangeSortingOrderIncludingChildren(GameObject& go, int layerId,
                                                                int sortingOrder) {
    go.ForEachInHierarchy([&](GameObject& object) {
        return ChangeSortingOrder(object, layerId, sortingOrder)
                   ? engine::HierarchyStep::Descend
                   : engine::HierarchyStep::SkipChildren;
    });
}

bool EngineObjectExtention::HasCacheEntry(int instanceId) {
    const Caches& caches = Instance();
    // An entry whose list is empty counts too.
    return caches._rendererDict.contains(instanceId) ||
           caches._sortingGroupDict.contains(instanceId);
}
