#pragma once

namespace lua {
class State;
}

namespace engine {

// Tween handles as scripts see them (what the scene helpers' tweens return), with the Ease and
// LoopType enumerations.
void RegisterTweenApi(lua::State& state);

}  // namespace engine
