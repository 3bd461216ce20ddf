#pragma once

namespace lua {
class State;
}

namespace engine {

// The engine core's classes as scripts see them: Object, GameObject, Component, Behaviour,
// Transform, Application and Time. A Transform hands out the math values, so a state that
// uses it registers those too (RegisterMathApi).
void RegisterCoreApi(lua::State& state);

}  // namespace engine
