#pragma once

namespace lua {
class State;
}

namespace engine {

// The colliders, hit records and layer-mask constants as scripts see them (the scene
// helpers' RaycastWithHit returns the records). They build on the core's classes and the
// math values (RegisterCoreApi, RegisterMathApi).
void RegisterPhysicsApi(lua::State& state);

}  // namespace engine
