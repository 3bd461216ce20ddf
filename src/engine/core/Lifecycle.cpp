#include "engine/core/Lifecycle.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {

// A component's callback must never take the loop down: what it throws is logged and the
// other components go on.
template <typename Call>
void Guarded(Behaviour& behaviour, const char* callback, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("{} of '{}' threw: {}", callback,
                                   behaviour.gameObject() ? behaviour.gameObject()->name() : "",
                                   e.what()));
    } catch (...) {
        Log::Exception(fmt::format("{} of '{}' threw", callback,
                                   behaviour.gameObject() ? behaviour.gameObject()->name() : ""));
    }
}

std::vector<Ref<Behaviour>> BehavioursOf(const GameObject& object) {
    std::vector<Ref<Behaviour>> result;
    for (const auto& component : object.components()) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()))
            result.emplace_back(behaviour);
    }
    return result;
}

}  // namespace

std::vector<Ref<GameObject>> Lifecycle::ChildrenOf(const GameObject& object) {
    std::vector<Ref<GameObject>> result;
    result.reserve(object.m_children.size());
    for (const auto& child : object.m_children)
        result.emplace_back(child.get());
    return result;
}

// The order of a recursive walk, without its recursion: a chain of objects may be far deeper
// than the call stack. `enter(object)` runs when an object is reached and says whether to go
// below it; each child is entered if `descend(parent, child)` admits it (the parent is null
// once a callback destroyed it); `leave(object)` runs once all its children are done.
// Callbacks on the way may change the hierarchy, so an object's children are taken as refs
// right after it was entered, and `descend` is asked just before each one.
template <typename Enter, typename Descend, typename Leave>
void Lifecycle::WalkRunningCallbacks(GameObject& root, Enter&& enter, Descend&& descend,
                                     Leave&& leave) {
    struct Level {
        Ref<GameObject> object;
        std::vector<Ref<GameObject>> children;
        size_t next = 0;
    };
    std::vector<Level> path;
    auto reach = [&](GameObject& object) {
        if (enter(object))
            path.push_back({Ref<GameObject>(&object), ChildrenOf(object)});
    };
    reach(root);
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next < level.children.size()) {
            // A copy: entering the child grows the path, which may move `level`.
            Ref<GameObject> child = level.children[level.next++];
            if (child && descend(level.object.get(), *child))
                reach(*child);
            continue;
        }
        Ref<GameObject> object = std::move(level.object);
        path.pop_back();
        if (object)
            leave(*object);
    }
}

// --- activation

void Lifecycle::ComponentAdded(Component& component) {
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour != nullptr && component.gameObject()->activeInHierarchy())
        Activate(*behaviour);
}

void Lifecycle::ActivationChanged(GameObject& object, bool active) {
    // A callback may change an object's state again or destroy it; nothing more is done for it
    // or below it then.
    auto stillChanged = [active](const GameObject* current) {
        return current != nullptr && current->activeInHierarchy() == active;
    };
    WalkRunningCallbacks(
        object,
        [&](GameObject& current) {
            Ref<GameObject> self(&current);
            for (auto& behaviour : BehavioursOf(current)) {
                if (!stillChanged(self.get()))
                    return false;
                if (!behaviour)
                    continue;
                if (active) {
                    Activate(*behaviour);
                } else {
                    Deactivate(*behaviour, true);
                }
            }
            return stillChanged(self.get());
        },
        [&](const GameObject* parent, const GameObject& child) {
            return stillChanged(parent) && child.m_parent == parent && child.activeSelf();
        },
        [](GameObject&) {});
}

void Lifecycle::EnabledChanged(Behaviour& behaviour) {
    if (!behaviour.gameObject()->activeInHierarchy())
        return;
    if (behaviour.m_enabled) {
        Activate(behaviour);
    } else {
        Deactivate(behaviour, false);
    }
}

void Lifecycle::Activate(Behaviour& behaviour) {
    Ref<Behaviour> self(&behaviour);
    GameObject* object = behaviour.gameObject();
    if (behaviour.m_destroyed || object->m_destroying)
        return;
    if (!behaviour.m_awoken) {
        behaviour.m_awoken = true;
        Guarded(behaviour, "Awake", [&] { behaviour.Awake(); });
        if (!self)
            return;
    }
    if (behaviour.m_enabled && !behaviour.m_live && object->activeInHierarchy()) {
        behaviour.m_live = true;
        AddLive(behaviour);
        Guarded(behaviour, "OnEnable", [&] { behaviour.OnEnable(); });
    }
}

void Lifecycle::Deactivate(Behaviour& behaviour, bool objectDeactivated) {
    // Tasks stop with their object, not when only the component is disabled.
    if (objectDeactivated)
        behaviour.StopAllCoroutines();
    if (!behaviour.m_live)
        return;
    behaviour.m_live = false;
    RemoveLive(behaviour);
    Guarded(behaviour, "OnDisable", [&] { behaviour.OnDisable(); });
}

void Lifecycle::BehaviourGone(Behaviour& behaviour) {
    if (behaviour.m_live) {
        behaviour.m_live = false;
        RemoveLive(behaviour);
    }
}

// --- the live lists

void Lifecycle::AddLive(Behaviour& behaviour) {
    m_live.Add(&behaviour, behaviour.GetInstanceID());
    if (behaviour.m_started) {
        JoinPasses(behaviour);
    } else {
        m_startQueue.emplace_back(&behaviour);
    }
}

// Only started behaviours are in the frame passes, so a pass never has to ask.
void Lifecycle::JoinPasses(Behaviour& behaviour) {
    int id = behaviour.GetInstanceID();
    for (int pass = 0; pass < kPassCount; ++pass) {
        if (!(behaviour.m_emptyPasses & (1u << pass)))
            m_passes[pass].Add(&behaviour, id);
    }
}

void Lifecycle::RemoveLive(Behaviour& behaviour) {
    int id = behaviour.GetInstanceID();
    m_live.Remove(&behaviour, id);
    for (auto& pass : m_passes)
        pass.Remove(&behaviour, id);
}

void Lifecycle::LeavePass(Behaviour& behaviour, Pass pass) {
    behaviour.m_emptyPasses |= static_cast<uint8_t>(1u << pass);
    m_passes[pass].Remove(&behaviour, behaviour.GetInstanceID());
}

template <typename Call>
void Lifecycle::RunPass(Pass pass, const char* callback, Call&& call) {
    m_passes[pass].ForEach([&](Behaviour& b) { Guarded(b, callback, [&] { call(b); }); });
}

// --- passes

void Lifecycle::RunStarts() {
    // Only those queued so far: a component made in a Start starts at the next pass.
    auto queue = std::move(m_startQueue);
    m_startQueue.clear();
    for (auto& ref : queue) {
        Behaviour* behaviour = ref.get();
        if (behaviour == nullptr || !behaviour->m_live || behaviour->m_started)
            continue;
        behaviour->m_started = true;
        Guarded(*behaviour, "Start", [&] { behaviour->Start(); });
        if (ref && behaviour->m_live)
            JoinPasses(*behaviour);
    }
}

void Lifecycle::RunFixedUpdate() {
    RunPass(kFixedUpdate, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
}

void Lifecycle::RunUpdate() {
    RunPass(kUpdate, "Update", [](Behaviour& b) { b.Update(); });
}

void Lifecycle::RunLateUpdate() {
    RunPass(kLateUpdate, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
}

void Lifecycle::SendFocus(bool hasFocus) {
    m_live.ForEach([hasFocus](Behaviour& b) {
        Guarded(b, "OnApplicationFocus", [&] { b.OnApplicationFocus(hasFocus); });
    });
}

void Lifecycle::SendPause(bool paused) {
    m_live.ForEach([paused](Behaviour& b) {
        Guarded(b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); });
    });
}

void Lifecycle::SendQuit() {
    m_live.ForEach(
        [](Behaviour& b) { Guarded(b, "OnApplicationQuit", [&] { b.OnApplicationQuit(); }); });
}

void Lifecycle::AddTaskOwner(Behaviour& behaviour) {
    for (const auto& owner : m_taskOwners) {
        if (owner == &behaviour)
            return;
    }
    m_taskOwners.emplace_back(&behaviour);
}

void Lifecycle::RunTasks() {
    // By index: resumed tasks may start tasks on components that had none.
    for (size_t i = 0; i < m_taskOwners.size(); ++i) {
        if (Behaviour* owner = m_taskOwners[i].get())
            owner->ResumeTasks();
    }
    std::erase_if(m_taskOwners,
                  [](const Ref<Behaviour>& owner) { return !owner || !owner->HasRunningTasks(); });
}

// --- destruction

void Lifecycle::RequestDestroy(Object& object) {
    m_destroyQueue.push_back(object.GetInstanceID());
}

void Lifecycle::ProcessDestroyQueue() {
    auto& objects = detail::WorldAccess::objects(detail::WorldAccess::world());
    // OnDestroy may destroy more; those go in the same frame, within reason.
    for (int round = 0; round < 16 && !m_destroyQueue.empty(); ++round) {
        auto queue = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (int id : queue) {
            auto it = objects.find(id);
            if (it != objects.end())
                DestroyNow(*it->second);  // gone already with its parent
        }
    }
}

void Lifecycle::DestroyNow(Object& object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        DestroyGameObject(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponent(*component);
    }
}

// Nothing in a hierarchy that is going away may come alive again from its own callbacks.
void Lifecycle::MarkDestroying(GameObject& object) {
    object.ForEachInHierarchy([](GameObject& current) {
        current.m_destroying = true;
        return HierarchyStep::Descend;
    });
}

void Lifecycle::DeactivateHierarchy(GameObject& object) {
    WalkRunningCallbacks(
        object,
        [this](GameObject& current) {
            for (auto& behaviour : BehavioursOf(current)) {
                if (behaviour)
                    Deactivate(*behaviour, true);
            }
            return true;
        },
        [](const GameObject*, const GameObject& child) { return child.activeSelf(); },
        [](GameObject&) {});
}

// Children before their parents.
void Lifecycle::DestroyCallbacks(GameObject& object) {
    WalkRunningCallbacks(
        object, [](GameObject&) { return true; },
        [](const GameObject*, const GameObject&) { return true; },
        [](GameObject& current) {
            for (auto& behaviour : BehavioursOf(current)) {
                if (!behaviour || !behaviour->m_awoken || behaviour->m_destroyed)
                    continue;
                behaviour->m_destroyed = true;
                Guarded(*behaviour, "OnDestroy", [&] { behaviour->OnDestroy(); });
            }
        });
}

bool Lifecycle::RunDestroyCallbacks(GameObject& object) {
    if (object.m_destroying)
        return false;
    Ref<GameObject> self(&object);
    MarkDestroying(object);
    if (object.activeInHierarchy())
        DeactivateHierarchy(object);
    if (self)
        DestroyCallbacks(object);
    return static_cast<bool>(self);
}

void Lifecycle::DestroyGameObject(GameObject& object) {
    if (RunDestroyCallbacks(object))
        object.TakeFromOwner().reset();
}

void Lifecycle::DestroyComponent(Component& component) {
    GameObject* object = component.gameObject();
    if (object == nullptr)
        return;
    if (&component == object->transform()) {
        Log::Error("Can't destroy the Transform of '{}'; destroy the game object instead",
                   object->name());
        return;
    }
    Ref<Component> self(&component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        if (behaviour->m_destroyed)
            return;
        behaviour->m_destroyed = true;
        Deactivate(*behaviour, false);
        if (self && behaviour->m_awoken)
            Guarded(*behaviour, "OnDestroy", [&] { behaviour->OnDestroy(); });
    }
    if (self)
        object->DetachComponent(&component).reset();
}

}  // namespace engine
