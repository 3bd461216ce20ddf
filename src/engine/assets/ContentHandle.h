#pragma once

#include "engine/core/Log.h"
#include "engine/core/Operation.h"

#include <functional>
#include <string>
#include <utility>

namespace engine {

enum class AsyncStatus { None, Succeeded, Failed };

// What a content operation ended with. `value` is the empty value of T unless it succeeded.
template <typename T>
struct ContentOutcome {
    AsyncStatus status = AsyncStatus::None;
    T value{};
    std::string error;

    static ContentOutcome Success(T value) {
        return {AsyncStatus::Succeeded, std::move(value), {}};
    }
    static ContentOutcome Failure(std::string error) {
        return {AsyncStatus::Failed, T{}, std::move(error)};
    }
};

// The handle of an asynchronous content operation (a load, an instantiation, a scene load, a
// location query). Copies share one operation. It completes on the main thread, never in the
// frame that started it. A task awaits it with `co_await handle`, which gives the outcome.
template <typename T>
class ContentHandle {
public:
    using Outcome = ContentOutcome<T>;

    ContentHandle() = default;
    explicit ContentHandle(Operation<Outcome> operation) : m_operation(std::move(operation)) {}

    bool done() const { return m_operation.done(); }
    AsyncStatus status() const { return done() ? m_operation.result().status : AsyncStatus::None; }
    bool succeeded() const { return status() == AsyncStatus::Succeeded; }
    // The result; the empty value while running or after a failure.
    const T& result() const { return done() ? m_operation.result().value : Empty(); }
    const std::string& error() const {
        static const std::string none;
        return done() ? m_operation.result().error : none;
    }
    float percentComplete() const { return done() ? 1.0f : 0.0f; }

    // Runs `then` on the main thread once the operation is done. A `then` that throws is
    // logged and does not keep the operation's other waiters from running.
    void Then(std::function<void(const ContentHandle&)> then) const {
        m_operation.Then([self = *this, then = std::move(then)](const Outcome&) {
            try {
                then(self);
            } catch (const std::exception& e) {
                Log::Exception(fmt::format("content completion threw: {}", e.what()));
            } catch (...) {
                Log::Exception("content completion threw");
            }
        });
    }

    const Operation<Outcome>& operation() const { return m_operation; }
    auto operator co_await() const { return m_operation.operator co_await(); }

private:
    static const T& Empty() {
        static const T empty{};
        return empty;
    }
    Operation<Outcome> m_operation;
};

}  // namespace engine
