#pragma once

#include "engine/core/SceneManager.h"

#include <string>

namespace engine {

class Scene;

// The content system's record of a scene loaded from content.
struct SceneInstance {
    std::string key;   // the scene asset's key
    std::string name;  // the scene's name in the scene manager (the key's file stem)
    LoadSceneMode mode = LoadSceneMode::Single;
    int handle = 0;  // the scene manager's handle once built; 0 before activation
    bool activated = false;

    // The loaded scene, or null once it has been unloaded (or before activation).
    Scene* scene() const;
};

}  // namespace engine
