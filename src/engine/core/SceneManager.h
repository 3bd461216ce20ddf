#pragma once

#include "engine/core/Operation.h"

#include <functional>
#include <string>

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

// Fills a new, not yet loaded scene with its objects; false when there is no such scene or it
// cannot be built (the factory logs why). The content system provides the real one.
using SceneFactory = std::function<bool(const std::string& name, Scene& scene)>;

// Scenes of the current world. Loads and unloads requested during a frame take effect at its
// end; single mode unloads every scene except the one that keeps DontDestroyOnLoad objects.
class SceneManager {
public:
    static void SetSceneFactory(SceneFactory factory);

    // A new empty scene, loaded at once; it becomes active when there is none.
    static Scene* CreateScene(const std::string& name);
    // Completes with true once the scene is loaded (and active, in single mode).
    static Operation<bool> LoadScene(const std::string& name,
                                     LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    // Loaded scenes, the DontDestroyOnLoad scene not counted.
    static int sceneCount();
    static Scene* GetSceneAt(int index);

    // The scene that keeps objects across single-mode loads, and the store of templates.
    static Scene& DontDestroyOnLoadScene();
    static Scene& TemplateStore();

    // Carries out the loads and unloads requested this frame (the player loop's last step).
    static void ProcessPending();

private:
    static void Unload(Scene* scene);
    static bool Build(const std::string& name, Scene& scene);
};

}  // namespace engine
