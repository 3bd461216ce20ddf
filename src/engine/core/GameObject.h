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

// What a walk of a hierarchy does after visiting an object.
enum class HierarchyStep { Descend, SkipChildren, Stop };

// A scene object: a name, an active flag, a layer, its components (the first is always its
// Transform) and its children. It owns its components and children; its scene owns it when it
// is a root.
class GameObject final : public Object {
public:
    // A new root object in the active scene, or a child of `parent`.
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    // A new root object in the given scene (the template store included).
    static GameObject* CreateIn(Scene& scene, std::string name);
    // The same with a transform of a derived type (a RectTransform) in place of the plain one.
    static GameObject* Create(std::string name, Transform* parent,
                              std::unique_ptr<Transform> transform);
    static GameObject* CreateIn(Scene& scene, std::string name,
                                std::unique_ptr<Transform> transform);

    ~GameObject() override;

    Transform* transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    // Kept up to date by every change of an active flag, a parent or a scene's loading, so
    // that the many questions the lifecycle asks of a deep hierarchy cost nothing each.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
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
        ForEachInHierarchy([&](const GameObject& object) {
            if (!includeInactive && !object.activeInHierarchy())
                return HierarchyStep::SkipChildren;
            for (const auto& c : object.m_components) {
                if (auto* typed = dynamic_cast<T*>(c.get()))
                    result.push_back(typed);
            }
            return HierarchyStep::Descend;
        });
        return result;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Visits this object and everything below it, parents before children and children in
    // order, without recursion: a hierarchy made by a script may be far deeper than the call
    // stack. `visit(object)` returns a HierarchyStep; it must not change the hierarchy.
    template <typename Visit>
    void ForEachInHierarchy(Visit&& visit) {
        Walk(*this, visit);
    }
    template <typename Visit>
    void ForEachInHierarchy(Visit&& visit) const {
        Walk(*this, visit);
    }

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

    template <typename Self, typename Visit>
    static void Walk(Self& root, Visit& visit) {
        std::vector<Self*> pending{&root};
        while (!pending.empty()) {
            Self* object = pending.back();
            pending.pop_back();
            HierarchyStep step = visit(*object);
            if (step == HierarchyStep::Stop)
                return;
            if (step == HierarchyStep::Descend) {
                for (auto child = object->m_children.rbegin(); child != object->m_children.rend();
                     ++child)
                    pending.push_back(child->get());
            }
        }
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
    // Brings the scene and activeInHierarchy of this object and those below it in line with
    // its owner: its parent, or else `rootScene`, the scene it is a root of.
    void RefreshHierarchy(Scene* rootScene);

    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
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
