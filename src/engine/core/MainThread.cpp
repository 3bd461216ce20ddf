#include "engine/core/MainThread.h"

#include "engine/core/Log.h"

#include <concurrentqueue/concurrentqueue.h>

#include <atomic>
#include <vector>

namespace engine {

namespace {

struct Dispatcher {
    moodycamel::ConcurrentQueue<std::function<void()>> queue;
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

// Never destroyed: a Java or network thread may still post while the process exits.
Dispatcher& TheDispatcher() {
    static auto* dispatcher = new Dispatcher;
    return *dispatcher;
}

}  // namespace

void MainThread::Bind() {
    TheDispatcher().mainThread = std::this_thread::get_id();
}

bool MainThread::IsCurrent() {
    return std::this_thread::get_id() == Id();
}

std::thread::id MainThread::Id() {
    return TheDispatcher().mainThread.load();
}

void MainThread::Post(std::function<void()> work) {
    TheDispatcher().queue.enqueue(std::move(work));
}

void MainThread::RunPending() {
    auto& queue = TheDispatcher().queue;
    // Take only what is there now, so that work which posts more work cannot keep a frame busy.
    size_t budget = queue.size_approx();
    if (budget == 0)
        return;
    std::vector<std::function<void()>> batch(budget);
    while (budget > 0) {
        size_t taken = queue.try_dequeue_bulk(batch.begin(), budget);
        if (taken == 0) {
            break;
        }
        for (size_t i = 0; i < taken; ++i) {
            auto work = std::move(batch[i]);
            // Posted work is a completion of some kind; one that fails must not stop the rest.
            try {
                work();
            } catch (const std::exception& e) {
                Log::Exception(fmt::format("main-thread work threw: {}", e.what()));
            } catch (...) {
                Log::Exception("main-thread work threw");
            }
        }
        budget -= taken;
    }
}

void MainThread::DiscardPending() {
    std::function<void()> work;
    while (TheDispatcher().queue.try_dequeue(work)) {
    }
}

}  // namespace engine
