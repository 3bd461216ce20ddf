#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() {
    if (World::HasCurrent())
        detail::WorldAccess::lifecycle().BehaviourGone(*this);
}

void Behaviour::Update() {
    detail::WorldAccess::lifecycle().LeavePass(*this, Lifecycle::kUpdate);
}
void Behaviour::FixedUpdate() {
    detail::WorldAccess::lifecycle().LeavePass(*this, Lifecycle::kFixedUpdate);
}
void Behaviour::LateUpdate() {
    detail::WorldAccess::lifecycle().LeavePass(*this, Lifecycle::kLateUpdate);
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (gameObject() != nullptr && World::HasCurrent()) {
        detail::WorldAccess::lifecycle().EnabledChanged(*this);
    }
}

void Behaviour::StartCoroutine(Task<> task) {
    if (task.done())
        return;
    if (gameObject() == nullptr || !gameObject()->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '{}' is inactive",
                   gameObject() ? gameObject()->name() : std::string());
        return;
    }
    auto root = std::make_unique<detail::TaskRoot>();
    root->task = std::move(task);
    root->task.handle().promise().root = root.get();
    detail::TaskRoot* started = root.get();
    if (!m_tasks)
        m_tasks = std::make_unique<TaskList>();
    m_tasks->push_back(std::move(root));
    detail::WorldAccess::lifecycle().AddTaskOwner(*this);

    ++m_resumeDepth;
    started->task.handle().resume();
    --m_resumeDepth;
    SweepTasks();
}

void Behaviour::StopAllCoroutines() {
    if (!m_tasks)
        return;
    for (auto& root : *m_tasks)
        root->cancelled = true;
    SweepTasks();
}

void Behaviour::ResumeTasks() {
    if (!m_tasks)
        return;
    ++m_resumeDepth;
    // By index: a resumed task may start further tasks on this component.
    for (size_t i = 0; i < m_tasks->size(); ++i) {
        detail::TaskRoot* root = (*m_tasks)[i].get();
        if (root->cancelled || root->task.done() || !root->wait.resume)
            continue;
        if (!root->wait.ready())
            continue;
        // Clear the wait first: the resumed task sets its next one before it returns here.
        auto resume = std::exchange(root->wait.resume, {});
        root->wait.ready = nullptr;
        resume.resume();
    }
    --m_resumeDepth;
    SweepTasks();
}

void Behaviour::SweepTasks() {
    // A task cannot be destroyed while it runs; whatever ended meanwhile goes once all return.
    if (m_resumeDepth > 0 || !m_tasks)
        return;
    std::erase_if(*m_tasks, [this](const std::unique_ptr<detail::TaskRoot>& root) {
        if (!root->task.done())
            return root->cancelled;
        if (auto failure = root->task.handle().promise().exception) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                Log::Exception(
                    fmt::format("task of '{}' failed: {}", gameObject()->name(), e.what()));
            } catch (...) {
                Log::Exception(fmt::format("task of '{}' failed", gameObject()->name()));
            }
        }
        return true;
    });
}

}  // namespace engine
