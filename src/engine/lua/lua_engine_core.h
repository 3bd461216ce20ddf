#pragma once

namespace lua {

class State;

// The engine core's classes as scripts see them: Object, GameObject, Component, Behaviour,
// Transform, Application and Time, and the math values Vector3 and Quaternion (copied).
void RegisterEngineCore(State& state);

}  // namespace lua
