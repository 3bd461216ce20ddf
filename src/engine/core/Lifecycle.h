#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;

// The schedule of component callbacks: which behaviours are alive, which still wait for Start,
// which own tasks, and what is to be destroyed at the end of the frame.
//
// Order of callbacks, as tests pin it down:
// - activation (an object made active, a component added to an active object, a scene loaded):
//   per object, parent before children; per component in order, Awake (once ever) then
//   OnEnable (when enabled);
// - deactivation: the same order, OnDisable;
// - destruction: deactivation first, then OnDestroy children before parents, for components
//   that had awoken.
class Lifecycle {
public:
    Lifecycle() = default;
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    void ComponentAdded(Component& component);
    void ActivationChanged(GameObject& object, bool active);
    void EnabledChanged(Behaviour& behaviour);
    void BehaviourGone(Behaviour& behaviour);  // from ~Behaviour: forget it, no callbacks

    void RequestDestroy(Object& object);
    // The callbacks of destroying `object` (deactivation, then OnDestroy); true when it is still
    // there for its owner to release.
    bool RunDestroyCallbacks(GameObject& object);
    void DestroyNow(Object& object);
    void ProcessDestroyQueue();

    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunTasks();
    void SendFocus(bool hasFocus);
    void SendPause(bool paused);
    void SendQuit();

    void AddTaskOwner(Behaviour& behaviour);

    // The per-frame callbacks a component type may leave undefined; such a component is taken
    // off that pass the first time the engine finds the callback empty.
    enum Pass { kFixedUpdate, kUpdate, kLateUpdate, kPassCount };
    void LeavePass(Behaviour& behaviour, Pass pass);

private:
    void Activate(Behaviour& behaviour);
    void Deactivate(Behaviour& behaviour, bool objectDeactivated);
    void DeactivateHierarchy(GameObject& object);
    void DestroyCallbacks(GameObject& object);
    void DestroyComponent(Component& component);
    void DestroyGameObject(GameObject& object);
    static void MarkDestroying(GameObject& object);
    static std::vector<Ref<GameObject>> ChildrenOf(const GameObject& object);
    template <typename Enter, typename Descend, typename Leave>
    static void WalkRunningCallbacks(GameObject& root, Enter&& enter, Descend&& descend,
                                     Leave&& leave);
    void AddLive(Behaviour& behaviour);
    void JoinPasses(Behaviour& behaviour);
    void RemoveLive(Behaviour& behaviour);
    template <typename Call>
    void RunPass(Pass pass, const char* callback, Call&& call);

    CallbackList m_live;  // every enabled behaviour on an active object: application events
    CallbackList m_passes[kPassCount];
    std::vector<Ref<Behaviour>> m_startQueue;
    std::vector<Ref<Behaviour>> m_taskOwners;
    std::vector<int> m_destroyQueue;
};

}  // namespace engine
