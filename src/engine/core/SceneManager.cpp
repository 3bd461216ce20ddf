/*
 * Creating a scene and changing the active one take effect at once, while loads and unloads are
 * only queued in the world's scene state. ProcessPending empties the queues, unloads first, then
 * has the installed factory fill each requested scene before that scene joins the list and goes
 * live. The list owns its scenes, so a pointer handed out here dangles once Unload has erased the
 * scene.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {

auto& Scenes() {
    return detail::WorldAccess::scenes();
}

}  // namespace

void SceneManager::SetSceneFactory(SceneFactory factory) {
    Scenes().factory = std::move(factory);
}

Scene* SceneManager::CreateScene(const std::string& name) {
    auto& state = Scenes();
    state.scenes.push_back(std::make_unique<Scene>(name, true));
    Scene* scene = state.scenes.back().get();
    if (state.active == nullptr)
        state.active = scene;
    return scene;
}

// The queue keeps its own copy of the operation, which ProcessPending completes with the outcome:
// false when the scene could not be built.
Operation<bool> SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    Operation<bool> done;
    Scenes().pendingLoads.push_back({name, static_cast<int>(mode), done});
    return done;
}

void SceneManager::UnloadScene(Scene* scene) {
    if (scene != nullptr)
        Scenes().pendingUnloads.push_back(scene);
}

Scene* SceneManager::GetActiveScene() {
    return Scenes().active;
}

// The pointer is only compared with the listed scenes, so null or an unlisted scene returns false
// and the active scene stays.
bool SceneManager::SetActiveScene(Scene* scene) {
    auto& state = Scenes();
    auto it = std::find_if(state.scenes.begin(), state.scenes.end(),
                           [scene](const auto& s) { return s.get() == scene; });
    if (it == state.scenes.end())
        return false;
    state.active = scene;
    return true;
}

// Names are not kept unique; with duplicates the scene earliest in the list wins.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (const auto& scene : Scenes().scenes) {
        if (scene->name() == name)
            return scene.get();
    }
    return nullptr;
}

int SceneManager::sceneCount() {
    return static_cast<int>(Scenes().scenes.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& scenes = Scenes().scenes;
    if (index < 0 || index >= static_cast<int>(scenes.size()))
        return nullptr;
    return scenes[static_cast<size_t>(index)].get();
}

Scene& SceneManager::DontDestroyOnLoadScene() {
    return *Scenes().dontDestroyOnLoad;
}

Scene& SceneManager::TemplateStore() {
    return *Scenes().templates;
}

void SceneManager::Unload(Scene* scene) {
    auto& state = Scenes();
    // The address is looked up before the scene is touched, because a queued pointer may refer to
    // a scene that is already gone.
    auto it = std::find_if(state.scenes.begin(), state.scenes.end(),
                           [scene](const auto& s) { return s.get() == scene; });
    if (it == state.scenes.end())
        return;
    scene->DestroyAllRoots();
    // Find it again: callbacks of the destroyed objects may have loaded or created scenes.
    std::erase_if(state.scenes, [scene](const auto& s) { return s.get() == scene; });
    // The scene is freed by now, so its address is only compared. The first remaining scene takes
    // over, or none when the list is empty.
    if (state.active == scene)
        state.active = state.scenes.empty() ? nullptr : state.scenes.front().get();
}

bool SceneManager::Build(const std::string& name, Scene& scene) {
    auto& state = Scenes();
    if (!state.factory) {
        Log::Error("Scene '{}' couldn't be loaded: no scene factory is installed", name);
        return false;
    }
    try {
        return state.factory(name, scene);
    } catch (const std::exception& e) {
        Log::Error("Scene '{}' couldn't be loaded: {}", name, e.what());
        return false;
    }
}

void SceneManager::ProcessPending() {
    auto& state = Scenes();
    // Taken out of the state because callbacks run by Unload may queue more. Unloads they request
    // wait for the next call, whereas loads they request are still picked up below.
    auto unloads = std::move(state.pendingUnloads);
    state.pendingUnloads.clear();
    for (Scene* scene : unloads)
        Unload(scene);

    auto loads = std::move(state.pendingLoads);
    state.pendingLoads.clear();
    for (auto& load : loads) {
        // Built outside the list and not yet loaded, so a failed build is simply dropped and its
        // objects never come alive.
        auto scene = std::make_unique<Scene>(load.name, false);
        // A scene that cannot be built leaves the loaded ones as they are.
        if (!Build(load.name, *scene)) {
            load.done.CompleteNow(false);
            continue;
        }
        bool single = load.mode == static_cast<int>(LoadSceneMode::Single);
        if (single) {
            // A copy of the pointers, since Unload erases from the list being walked. The new
            // scene is not listed yet and so escapes. With single loads of A and B in one frame, A
            // goes live and is then unloaded for B.
            std::vector<Scene*> old;
            for (const auto& s : state.scenes)
                old.push_back(s.get());
            for (Scene* s : old)
                Unload(s);
        }
        Scene* raw = scene.get();
        state.scenes.push_back(std::move(scene));
        // Listed and made active before MarkLoaded, so objects coming alive already find their
        // scene through GetActiveScene. The operation completes only after that.
        if (single || state.active == nullptr)
            state.active = raw;
        raw->MarkLoaded();
        load.done.CompleteNow(true);
    }
}

}  // namespace engine
