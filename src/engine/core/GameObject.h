#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class Transform;

// A scene object: a name, an active flag, a layer, its components (the first is always its
// Transform) and its children. It owns its components and children; its scene owns it when it
// is a root.
class GameObject final : public Object {
public:
    // A new root object in the active scene, or a child of `parent`.
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    // A new root object in the given scene (the template store included).
    static GameObject* CreateIn(Scene& scene, std::string name);

    ~GameObject() override;

    Transform* transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    // Attaches a new component; on an active object it comes alive at once (Awake, OnEnable).
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        return static_cast<T*>(Attach(std::move(component)));
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* typed = dynamic_cast<T*>(c.get()))
                return typed;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& c : m_components) {
            if (auto* typed = dynamic_cast<T*>(c.get()))
                result.push_back(typed);
        }
        return result;
    }
    // Components of this object and all its descendants, depth first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        CollectInChildren<T>(result, includeInactive);
        return result;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Deep copies: the hierarchy with every component, references inside it pointing at the
    // copies. The copy is placed under `parent` (keeping its local placement) or, without a
    // parent, as a root of the active scene; it comes alive if it is active there.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    static GameObject* Instantiate(const GameObject& original, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);
    // The same, returning the copy of the given component.
    template <typename T>
    static T* Instantiate(const T& original, Transform* parent = nullptr) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(CopyOfComponent(original, parent));
    }

    // Keeps the object's root (with everything under it) across single-mode scene loads.
    static void DontDestroyOnLoad(GameObject* object);

private:
    friend class Transform;
    friend class Scene;
    friend class Lifecycle;
    friend class SceneManager;

    GameObject(std::string name, Scene* scene);
    Component* Attach(std::unique_ptr<Component> component);
    std::unique_ptr<Component> DetachComponent(Component* component);
    static Component* CopyOfComponent(const Component& original, Transform* parent);

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (const auto& c : m_components) {
            if (auto* typed = dynamic_cast<T*>(c.get()))
                out.push_back(typed);
        }
        for (const auto& child : m_children)
            child->CollectInChildren(out, includeInactive);
    }

    // Puts `self` (this object, owned by nobody yet) among the children of `parent`, or the
    // roots of `scene` when `parent` is null; `index` < 0 appends. No callbacks.
    void Adopt(std::unique_ptr<GameObject> self, GameObject* parent, Scene* scene, int index = -1);
    // Moves this object from its current owner to a new one, then runs the activation
    // callbacks if that changed whether it is active.
    void Reparent(GameObject* parent, Scene* scene, int index = -1);
    static std::unique_ptr<GameObject> CopyHierarchy(const GameObject& original,
                                                     ReferenceRemap& remap,
                                                     std::vector<Component*>& copies);
    static GameObject* Place(const GameObject& original, Transform* parent,
                             const std::function<void(GameObject&)>& arrange,
                             ReferenceRemap& remap);
    std::unique_ptr<GameObject> TakeFromOwner();
    std::vector<std::unique_ptr<GameObject>>& Siblings() const;
    void SetSceneRecursive(Scene* scene);

    bool m_activeSelf = true;
    bool m_destroying = false;
    int m_layer = 0;
    Scene* m_scene;
    GameObject* m_parent = nullptr;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
};

template <typename T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine
