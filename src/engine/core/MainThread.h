#pragma once

#include <functional>
#include <thread>

namespace engine {

// The one thread that owns engine objects and the Lua state, and the queue through which other
// threads hand it work. Posting never blocks; the closures run in the first step of the next
// frame, in the order they were posted from each thread.
class MainThread {
public:
    // Makes the calling thread the main thread (the world does this when it is created).
    static void Bind();
    static bool IsCurrent();
    static std::thread::id Id();

    static void Post(std::function<void()> work);
    // Runs everything posted so far; work posted while draining waits for the next call.
    static void RunPending();
    // Drops everything posted so far without running it (a world that goes away).
    static void DiscardPending();
};

}  // namespace engine
