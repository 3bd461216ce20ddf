#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T = void>
class Task;

namespace detail {

struct TaskRoot;

// What a suspended task waits for. The player loop checks `ready` once per frame and resumes
// the innermost suspended coroutine of the chain when it holds.
struct TaskWait {
    std::function<bool()> ready;
    std::coroutine_handle<> resume;
};

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;  // the task awaiting this one; none for a root
    TaskRoot* root = nullptr;              // shared by the whole chain of awaiting tasks
    std::exception_ptr exception;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

// Suspends the calling task until `ready` holds; the base of every awaitable of the engine.
void SuspendUntil(TaskPromiseBase& promise, std::coroutine_handle<> handle,
                  std::function<bool()> ready);

template <typename T>
struct TaskPromise;

template <typename T>
struct ChildTaskAwaiter {
    std::coroutine_handle<TaskPromise<T>> child;
    bool await_ready() noexcept { return !child || child.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        child.promise().continuation = parent;
        child.promise().root = parent.promise().root;
        return child;
    }
    T await_resume();
};

template <typename T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

// A resumable task (C++20 coroutine). It is started on a component with StartCoroutine and
// resumed by the player loop; it can await NextFrame, Seconds, Until, an Operation, or another
// Task. Destroying a Task destroys its frame, so the locals of an abandoned task are released.
template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : m_handle(handle) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool done() const { return !m_handle || m_handle.done(); }
    Handle handle() const { return m_handle; }

    // Awaiting a task runs it at once inside the awaiting one, sharing its root.
    detail::ChildTaskAwaiter<T> operator co_await() && noexcept { return {m_handle}; }

private:
    void Reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {

template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

template <typename T>
T ChildTaskAwaiter<T>::await_resume() {
    if (child.promise().exception)
        std::rethrow_exception(child.promise().exception);
    if constexpr (!std::is_void_v<T>)
        return std::move(*child.promise().value);
}

// A task started on a component, with the point where its chain is suspended.
struct TaskRoot {
    Task<> task;
    TaskWait wait;
    bool cancelled = false;
};

// An awaitable that suspends until its condition holds at a later frame's task step.
template <typename Condition>
struct WaitAwaiter {
    Condition condition;
    bool await_ready() const { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) {
        SuspendUntil(h.promise(), h, std::move(condition));
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Resumes at the next frame's task step.
detail::WaitAwaiter<std::function<bool()>> NextFrame();
// Resumes at the first task step at least `seconds` of scaled game time later.
detail::WaitAwaiter<std::function<bool()>> Seconds(double seconds);
// Resumes at the first task step (from the next frame on) at which `predicate` holds.
detail::WaitAwaiter<std::function<bool()>> Until(std::function<bool()> predicate);

}  // namespace engine
