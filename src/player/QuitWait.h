#pragma once

#include <cstddef>
#include <functional>

namespace player {

// After the game has quit, requests sent on the way out (the log upload) are still under way,
// and ending the world would cut them off. This keeps their answers coming — the main-thread
// dispatch only, no frame of the game — until none is left or `capSeconds` have passed, and
// says on the terminal what it waits for. `pause` runs between two looks (a short sleep by
// default). Returns how many requests were still under way at the end.
size_t FinishRequests(double capSeconds, const std::function<void()>& pause = {});

// The setting "player.quitWaitSeconds" (5 when it is missing or not above 0).
double QuitWaitSeconds();

}  // namespace player
