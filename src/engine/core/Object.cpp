#include "engine/core/Object.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<int> g_nextInstanceId{1};

GameObject* FindActive(GameObject& root, const std::string& name) {
    GameObject* found = nullptr;
    root.ForEachInHierarchy([&](GameObject& object) {
        if (!object.activeInHierarchy())
            return HierarchyStep::SkipChildren;
        if (object.name() != name)
            return HierarchyStep::Descend;
        found = &object;
        return HierarchyStep::Stop;
    });
    return found;
}

GameObject* FindInScene(const Scene& scene, const std::string& name) {
    for (GameObject* root : scene.GetRootGameObjects()) {
        if (auto* found = FindActive(*root, name))
            return found;
    }
    return nullptr;
}

}  // namespace

ObjectAnchor* detail::AnchorOf(const Object* object) {
    return object->m_anchor;
}

Object::Object(std::string name)
    : m_instanceId(g_nextInstanceId++),
      m_name(std::move(name)),
      m_anchor(new ObjectAnchor{this, 1}) {
    detail::WorldAccess::Register(this);
}

Object::Object(const Object& other) : Object(other.m_name) {}

Object::~Object() {
    detail::WorldAccess::Unregister(this);
    m_anchor->object = nullptr;
    detail::Release(m_anchor);
}

void Object::Destroy(Object* object) {
    if (object == nullptr || object->m_destroyRequested)
        return;
    object->m_destroyRequested = true;
    detail::WorldAccess::lifecycle().RequestDestroy(*object);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr)
        return;
    detail::WorldAccess::lifecycle().DestroyNow(*object);
}

GameObject* Object::Find(const std::string& name) {
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        if (auto* found = FindInScene(*SceneManager::GetSceneAt(i), name))
            return found;
    }
    return FindInScene(SceneManager::DontDestroyOnLoadScene(), name);
}

}  // namespace engine
