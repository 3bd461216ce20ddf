#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <iterator>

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
    // Everything in the scene is active in the hierarchy from here on, before any callback runs.
    for (auto& root : m_roots)
        root->RefreshHierarchy(this);
    for (auto& root : RootRefs()) {
        if (root && root->m_scene == this && root->activeSelf()) {
            detail::WorldAccess::lifecycle().ActivationChanged(*root, true);
        }
    }
}

void Scene::DestroyAllRoots() {
    auto& lifecycle = detail::WorldAccess::lifecycle();
    // Callbacks first, in order, then every destroyed root released at once: taking roots out
    // one by one from the front would move all later roots each time.
    for (int round = 0; round < 16 && !m_roots.empty(); ++round) {
        for (auto& root : RootRefs()) {
            if (root && !root->m_destroying)
                lifecycle.RunDestroyCallbacks(*root);
        }
        auto doomedBegin = std::stable_partition(
            m_roots.begin(), m_roots.end(), [](const auto& root) { return !root->m_destroying; });
        std::vector<std::unique_ptr<GameObject>> doomed(std::make_move_iterator(doomedBegin),
                                                        std::make_move_iterator(m_roots.end()));
        m_roots.erase(doomedBegin, m_roots.end());
    }
}

}  // namespace engine
