#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_nextSceneHandle{1};
}

Scene::Scene(std::string name, bool loaded)
    : m_name(std::move(name)), m_handle(g_nextSceneHandle++), m_loaded(loaded) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(m_roots.size());
    for (const auto& root : m_roots)
        roots.push_back(root.get());
    return roots;
}

// Callbacks may add or remove roots, so passes over the roots walk a snapshot of refs.
std::vector<Ref<GameObject>> Scene::RootRefs() const {
    std::vector<Ref<GameObject>> roots;
    roots.reserve(m_roots.size());
    for (const auto& root : m_roots)
        roots.emplace_back(root.get());
    return roots;
}

void Scene::MarkLoaded() {
    if (m_loaded)
        return;
    m_loaded = true;
    for (auto& root : RootRefs()) {
        if (root && root->m_scene == this && root->activeSelf()) {
            detail::WorldAccess::lifecycle().ActivationChanged(*root, true);
        }
    }
}

void Scene::DestroyAllRoots() {
    for (auto& root : RootRefs()) {
        if (root)
            detail::WorldAccess::lifecycle().DestroyNow(*root);
    }
}

}  // namespace engine
