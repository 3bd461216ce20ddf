#include "engine/core/Task.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void detail::SuspendUntil(TaskPromiseBase& promise, std::coroutine_handle<> handle,
                          std::function<bool()> ready) {
    if (promise.root == nullptr) {
        // Only a task started with StartCoroutine (or awaited by one) has a player loop to
        // resume it; anything else would silently never continue.
        Log::Error("a task waited without being started on a component; it will not resume");
        return;
    }
    promise.root->wait = TaskWait{std::move(ready), handle};
}

detail::WaitAwaiter<std::function<bool()>> NextFrame() {
    int frame = Time::frameCount();
    return {[frame] { return Time::frameCount() > frame; }};
}

detail::WaitAwaiter<std::function<bool()>> Seconds(double seconds) {
    double until = Time::time() + seconds;
    return {[until] { return Time::time() >= until; }};
}

detail::WaitAwaiter<std::function<bool()>> Until(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

}  // namespace engine
