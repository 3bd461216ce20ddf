#pragma once

namespace lua {
class State;
}

namespace engine {

// The math values as scripts see them, copied in and out: Vector3 and Quaternion.
void RegisterMathApi(lua::State& state);

}  // namespace engine
