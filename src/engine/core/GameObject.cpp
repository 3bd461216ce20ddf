#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {

Lifecycle& TheLifecycle() {
    return detail::WorldAccess::lifecycle();
}

}  // namespace

GameObject::GameObject(std::string name, Scene* scene) : Object(std::move(name)), m_scene(scene) {}

GameObject::~GameObject() {
    // Children go before their parent and in order, as the members' own destructors would
    // take them, but without recursion: a chain of objects may be far deeper than the stack.
    // Each child is released once everything below it is, so its own destructor finds only
    // empty places.
    struct Level {
        GameObject* object;
        size_t next;
    };
    std::vector<Level> path{{this, 0}};
    while (!path.empty()) {
        Level& level = path.back();
        auto& children = level.object->m_children;
        if (level.next < children.size()) {
            if (GameObject* child = children[level.next++].get())
                path.push_back({child, 0});
            continue;
        }
        path.pop_back();
        if (!path.empty())
            path.back().object->m_children[path.back().next - 1].reset();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Create(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name) {
    return CreateIn(scene, std::move(name), std::make_unique<Transform>());
}

GameObject* GameObject::Create(std::string name, Transform* parent,
                               std::unique_ptr<Transform> transform) {
    GameObject* parentObject = parent ? parent->gameObject() : nullptr;
    Scene* scene = parentObject ? parentObject->m_scene : SceneManager::GetActiveScene();
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), nullptr));
    object->Attach(std::move(transform));
    GameObject* raw = object.get();
    raw->Adopt(std::move(object), parentObject, scene);
    raw->m_transform->ParentChanged(false);
    return raw;
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name,
                                 std::unique_ptr<Transform> transform) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), nullptr));
    object->Attach(std::move(transform));
    GameObject* raw = object.get();
    raw->Adopt(std::move(object), nullptr, &scene);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active)
        return;
    bool was = activeInHierarchy();
    m_activeSelf = active;
    RefreshHierarchy(m_scene);
    bool now = activeInHierarchy();
    if (was != now && !m_destroying)
        TheLifecycle().ActivationChanged(*this, now);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    auto* transform = dynamic_cast<Transform*>(component.get());
    if (transform != nullptr) {
        if (m_transform != nullptr) {
            Log::Error("'{}' already has a Transform", name());
            return nullptr;
        }
        m_transform = transform;
    }
    component->m_gameObject = this;
    Component* raw = component.get();
    m_components.push_back(std::move(component));
    if (!m_destroying)
        TheLifecycle().ComponentAdded(*raw);
    return raw;
}

std::unique_ptr<Component> GameObject::DetachComponent(Component* component) {
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it == m_components.end())
        return nullptr;
    auto owned = std::move(*it);
    m_components.erase(it);
    return owned;
}

// --- hierarchy ownership

std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() const {
    return m_parent ? m_parent->m_children : m_scene->m_roots;
}

std::unique_ptr<GameObject> GameObject::TakeFromOwner() {
    auto& siblings = Siblings();
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& s) { return s.get() == this; });
    auto owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void GameObject::RefreshHierarchy(Scene* rootScene) {
    ForEachInHierarchy([rootScene](GameObject& object) {
        GameObject* parent = object.m_parent;  // only where the walk starts may there be none
        Scene* scene = parent ? parent->m_scene : rootScene;
        bool ownerActive =
            parent ? parent->m_activeInHierarchy : scene != nullptr && scene->isLoaded();
        bool active = object.m_activeSelf && ownerActive;
        // What lies below depends only on this object's scene and state.
        if (scene == object.m_scene && active == object.m_activeInHierarchy)
            return HierarchyStep::SkipChildren;
        object.m_scene = scene;
        object.m_activeInHierarchy = active;
        return HierarchyStep::Descend;
    });
}

void GameObject::Adopt(std::unique_ptr<GameObject> self, GameObject* parent, Scene* scene,
                       int index) {
    m_parent = parent;
    auto& siblings = parent ? parent->m_children : scene->m_roots;
    if (index < 0 || index > static_cast<int>(siblings.size())) {
        siblings.push_back(std::move(self));
    } else {
        siblings.insert(siblings.begin() + index, std::move(self));
    }
    RefreshHierarchy(scene);
}

void GameObject::Reparent(GameObject* parent, Scene* scene, int index) {
    bool was = activeInHierarchy();
    Adopt(TakeFromOwner(), parent, scene, index);
    bool now = activeInHierarchy();
    if (was != now && !m_destroying)
        TheLifecycle().ActivationChanged(*this, now);
}

// --- copies

std::unique_ptr<GameObject> GameObject::CopyHierarchy(const GameObject& original,
                                                      ReferenceRemap& remap,
                                                      std::vector<Component*>& copies) {
    std::unique_ptr<GameObject> root;
    original.ForEachInHierarchy([&](const GameObject& from) {
        auto copy = std::unique_ptr<GameObject>(new GameObject(from.name(), nullptr));
        copy->m_activeSelf = from.m_activeSelf;
        copy->m_layer = from.m_layer;
        remap.Add(&from, copy.get());
        for (const auto& component : from.m_components) {
            auto cloned = component->Clone();
            remap.Add(component.get(), cloned.get());
            cloned->m_gameObject = copy.get();
            if (component.get() == from.m_transform)
                copy->m_transform = static_cast<Transform*>(cloned.get());
            copies.push_back(cloned.get());
            copy->m_components.push_back(std::move(cloned));
        }
        // Parents are copied before their children, so the parent's copy is known by now.
        if (&from == &original) {
            root = std::move(copy);
        } else {
            auto* parent = static_cast<GameObject*>(remap.CopyOf(from.m_parent));
            copy->m_parent = parent;
            parent->m_children.push_back(std::move(copy));
        }
        return HierarchyStep::Descend;
    });
    return root;
}

GameObject* GameObject::Place(const GameObject& original, Transform* parent,
                              const std::function<void(GameObject&)>& arrange,
                              ReferenceRemap& remap) {
    std::vector<Component*> copies;
    auto copy = CopyHierarchy(original, remap, copies);
    for (Component* component : copies)
        component->RemapReferences(remap);
    copy->SetName(original.name() + "(Clone)");

    GameObject* raw = copy.get();
    GameObject* parentObject = parent ? parent->gameObject() : nullptr;
    Scene* scene = parentObject ? parentObject->m_scene : SceneManager::GetActiveScene();
    raw->Adopt(std::move(copy), parentObject, scene);
    if (arrange)
        arrange(*raw);
    // The copy comes alive only now, fully placed and with its references pointing inside it.
    if (raw->activeInHierarchy())
        TheLifecycle().ActivationChanged(*raw, true);
    return raw;
}

GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent) {
    ReferenceRemap remap;
    return Place(original, parent, nullptr, remap);
}

GameObject* GameObject::Instantiate(const GameObject& original, const Vector3& position,
                                    const Quaternion& rotation, Transform* parent) {
    ReferenceRemap remap;
    return Place(
        original, parent,
        [&](GameObject& copy) { copy.transform()->SetPositionAndRotation(position, rotation); },
        remap);
}

Component* GameObject::CopyOfComponent(const Component& original, Transform* parent) {
    ReferenceRemap remap;
    Place(*original.gameObject(), parent, nullptr, remap);
    return static_cast<Component*>(remap.CopyOf(&original));
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr)
        return;
    GameObject* root = object->transform()->root()->gameObject();
    Scene& keep = SceneManager::DontDestroyOnLoadScene();
    if (root->m_scene == &keep || root->m_scene == &SceneManager::TemplateStore())
        return;
    root->Reparent(nullptr, &keep);
}

}  // namespace engine
