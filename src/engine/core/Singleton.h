#pragma once

// The five bases that give a service one globally reachable instance, each over the service's
// own type T (class CDNLoader : public SingletonMonoDontDestroy<CDNLoader>), so every T has a
// slot of its own for the whole process:
//
//   Singleton<T>                    a plain object, made by the first reader, owned by the slot
//   SingletonMono<T>                a component, found in the loaded scenes or made on a new
//                                   object "[T]" by the first reader; clears its slot when the
//                                   registered one is destroyed
//   SingletonMonoDontDestroy<T>     the same, the object it makes surviving scene loads
//   SingletonInScene<T>             a component of a scene that registers itself when it awakes
//   SingletonInSceneDontDestroy<T>  the same, its object then surviving scene loads
//
// The component slots are engine Refs: one whose object was destroyed reads null, so a
// destroyed singleton counts as absent without anyone clearing it. Main thread only.
//
// Generic and header-only, so any folder may build a service on a base.

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

namespace singleton_detail {

// A type's name as the log shows it: namespace-qualified with "." between the parts, as the
// scripts name the classes of a namespace ("Plinth.SDKManager"); a class of the global
// namespace is its bare name ("CDNLoader").
inline std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
        name.replace(at, 2, ".");
    return name;
}

// The name without its namespace: what goes between the brackets of "[CDNLoader]".
inline std::string SimpleNameOf(const std::string& typeName) {
    size_t dot = typeName.rfind('.');
    return dot == std::string::npos ? typeName : typeName.substr(dot + 1);
}

template <typename T>
const std::string& TypeName() {
    static const std::string name = TypeNameOf(typeid(T));
    return name;
}

template <typename T>
std::string DecoratedName() {
    return "[" + SimpleNameOf(TypeName<T>()) + "]";
}

// The first T on an active object of the loaded scenes (those kept across loads included).
template <typename T>
T* FindActive(const Scene& scene) {
    for (GameObject* root : scene.GetRootGameObjects()) {
        auto found = root->GetComponentsInChildren<T>(false);
        if (!found.empty())
            return found.front();
    }
    return nullptr;
}

template <typename T>
T* FindInLoadedScenes() {
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        if (T* found = FindActive<T>(*SceneManager::GetSceneAt(i)))
            return found;
    }
    return FindActive<T>(SceneManager::DontDestroyOnLoadScene());
}

// Instance of the two find-or-create bases.
template <typename T>
T* FindOrCreate(Ref<T>& slot, bool keepAcrossLoads) {
    if (!Application::isPlaying())
        return nullptr;
    if (slot)
        return slot.get();
    slot = FindInLoadedScenes<T>();
    if (!slot) {
        Log::Info("creating singleton " + TypeName<T>());
        GameObject* object = GameObject::Create(DecoratedName<T>());
        slot = object->AddComponent<T>();
        if (keepAcrossLoads)
            GameObject::DontDestroyOnLoad(object);
    }
    return slot.get();
}

// The creation step of the two in-scene bases: the first live one registers, a newcomer
// while it lives keeps its object and name and stays unregistered.
template <typename T>
void Register(Ref<T>& slot, T* self, bool keepAcrossLoads) {
    if (slot)
        return;
    slot = self;
    self->gameObject()->SetName(DecoratedName<T>());
    if (keepAcrossLoads)
        GameObject::DontDestroyOnLoad(self->gameObject());
}

}  // namespace singleton_detail

// A plain object made on first read, which lives until the process ends.
template <typename T>
class Singleton {
public:
    static T& Instance() {
        if (!_singleton)
            _singleton = std::make_unique<T>();
        return *_singleton;
    }

protected:
    Singleton() = default;

private:
    inline static std::unique_ptr<T> _singleton;
};

// A component found or made by its first reader. Instance answers null only in an editor's
// world that is not running the game. A type that overrides OnDestroy calls this one first.
template <typename T>
class SingletonMono : public Behaviour {
public:
    static T* Instance() { return singleton_detail::FindOrCreate(_singleton, false); }
    // A live instance is registered; never searches or creates.
    static bool exists() { return static_cast<bool>(_singleton); }

protected:
    void OnDestroy() override {
        if (_singleton.get() != this)
            return;
        Log::Info("destroying singleton " + singleton_detail::TypeName<T>());
        _singleton = nullptr;
    }

private:
    inline static Ref<T> _singleton;
};

// The same, and the object it makes survives scene loads (one found in a scene stays as it
// is). It has no destroy step: the slot reads null once the object is gone.
template <typename T>
class SingletonMonoDontDestroy : public Behaviour {
public:
    static T* Instance() { return singleton_detail::FindOrCreate(_singleton, true); }

private:
    inline static Ref<T> _singleton;
};

// A component of a scene that registers itself in Instance when it awakes. Reading Instance
// never creates anything. A type that overrides Awake calls this one first.
template <typename T>
class SingletonInScene : public Behaviour {
public:
    inline static Ref<T> Instance;

protected:
    void Awake() override { singleton_detail::Register(Instance, static_cast<T*>(this), false); }
};

// The same, and the registered one's object survives scene loads.
template <typename T>
class SingletonInSceneDontDestroy : public Behaviour {
public:
    inline static Ref<T> Instance;

protected:
    void Awake() override { singleton_detail::Register(Instance, static_cast<T*>(this), true); }
};

}  // namespace engine
