#pragma once

#include "engine/core/Component.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A component that can be enabled and disabled and that the engine calls through its
// lifecycle: Awake and OnEnable when it comes alive on an active object, Start once before its
// first Update, Update/FixedUpdate/LateUpdate while enabled on an active object, OnDisable,
// and OnDestroy at the end of the frame in which it (or its object) was destroyed.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return m_live; }

    // Runs the task at once up to its first wait; the player loop resumes it from then on.
    // Tasks end with the component, or when its object is deactivated.
    void StartCoroutine(Task<> task);
    void StopAllCoroutines();
    bool HasRunningTasks() const { return m_tasks && !m_tasks->empty(); }

    static void* operator new(size_t size) {
        return ComponentPool::Allocate(size, ComponentPool::kBehaviours);
    }
    static void operator delete(void* block, size_t size) noexcept {
        ComponentPool::Release(block, size, ComponentPool::kBehaviours);
    }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), m_enabled(other.m_enabled) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A type that does not define one of these three costs the loop nothing for it: the base
    // version takes the component off that pass. An override must not call the base version.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Lifecycle;

    void ResumeTasks();
    void SweepTasks();

    bool m_enabled = true;
    bool m_awoken = false;   // Awake has run
    bool m_started = false;  // Start has run
    bool m_live = false;     // OnEnable has run and OnDisable has not
    bool m_destroyed = false;
    uint8_t m_emptyPasses = 0;  // bit per Lifecycle::Pass found undefined
    int m_resumeDepth = 0;      // tasks of this component running right now
    // Made with the first task: most behaviours never start one, and a pointer keeps the
    // behaviour smaller than an empty list would.
    using TaskList = std::vector<std::unique_ptr<detail::TaskRoot>>;
    std::unique_ptr<TaskList> m_tasks;
};

}  // namespace engine
