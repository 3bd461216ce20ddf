#pragma once

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"

#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// The result type of an operation that only reports that it finished.
struct Done {};

// Something that completes later, possibly on another thread: a file read, an HTTP request, an
// asset load. The result is always handed over on the main thread. Copies share one state, so
// the worker keeps one copy and the waiter another. A task awaits it with co_await; plain code
// uses Then.
template <typename T = Done>
class Operation {
public:
    Operation() : m_state(std::make_shared<State>()) {}

    bool done() const { return m_state->done; }
    const T& result() const {
        assert(m_state->done);
        return *m_state->value;
    }

    // From any thread: the result arrives on the main thread at the next frame's dispatch.
    void Complete(T value) const {
        MainThread::Post([state = m_state, value = std::move(value)]() mutable {
            Finish(*state, std::move(value));
        });
    }
    // On the main thread only: completes now and runs the continuations before returning.
    void CompleteNow(T value) const { Finish(*m_state, std::move(value)); }

    // On the main thread: runs `then` when the result is there (at once if it already is).
    void Then(std::function<void(const T&)> then) const {
        if (m_state->done) {
            then(*m_state->value);
        } else {
            m_state->continuations.push_back(std::move(then));
        }
    }

    auto operator co_await() const { return Awaiter{m_state}; }

private:
    struct State {
        bool done = false;
        std::optional<T> value;
        std::vector<std::function<void(const T&)>> continuations;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const { return state->done; }
        template <typename P>
        void await_suspend(std::coroutine_handle<P> h) {
            detail::SuspendUntil(h.promise(), h, [s = state] { return s->done; });
        }
        const T& await_resume() const { return *state->value; }
    };

    static void Finish(State& state, T value) {
        if (state.done)
            return;  // the first result wins
        state.value.emplace(std::move(value));
        state.done = true;
        auto continuations = std::move(state.continuations);
        // One waiter that fails must not keep the others from hearing of the result.
        for (auto& then : continuations) {
            try {
                then(*state.value);
            } catch (const std::exception& e) {
                Log::Exception(fmt::format("operation continuation threw: {}", e.what()));
            } catch (...) {
                Log::Exception("operation continuation threw");
            }
        }
    }

    std::shared_ptr<State> m_state;
};

}  // namespace engine
