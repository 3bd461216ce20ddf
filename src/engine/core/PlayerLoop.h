#pragma once

#include <functional>
#include <vector>

namespace engine {

// Where systems outside the core (HTTP, tweens) hook into a frame.
enum class LoopPhase {
    AfterDispatch,   // right after the main-thread dispatch
    PostLateUpdate,  // after LateUpdate: tweens
};

// One frame of the current world:
//   1. main-thread dispatch (work posted from other threads), AfterDispatch hooks;
//   2. Start of components that have not started, then the fixed steps;
//   3. Start again (for components made in a fixed step), Update, tasks, LateUpdate;
//   4. PostLateUpdate hooks;
//   5. deferred destruction, then the scene loads requested this frame.
class PlayerLoop {
public:
    static void Step(double deltaSeconds);

    using Hook = std::function<void()>;
    static int AddHook(LoopPhase phase, Hook hook);
    static void RemoveHook(int token);
};

}  // namespace engine
