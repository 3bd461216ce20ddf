#pragma once

#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A set of root objects. Objects of a loaded scene are alive (their components run); the
// template store is a scene that is never loaded, so the objects it holds stay dormant.
class Scene {
public:
    Scene(std::string name, bool loaded);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    int handle() const { return m_handle; }
    bool isLoaded() const { return m_loaded; }
    int rootCount() const { return static_cast<int>(m_roots.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class World;

    // Makes the scene live: its active objects come alive, roots in order.
    void MarkLoaded();
    // Destroys every root now, with their OnDisable/OnDestroy callbacks.
    void DestroyAllRoots();

    std::vector<Ref<GameObject>> RootRefs() const;

    std::string m_name;
    int m_handle;
    bool m_loaded;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace engine
