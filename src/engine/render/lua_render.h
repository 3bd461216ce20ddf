#pragma once

namespace lua {
class State;
}

namespace engine {

// Cameras, renderers, sorting groups and sorting layers as scripts see them. They build on the
// core's classes and the assets' Sprite (RegisterCoreApi, RegisterAssetsApi).
void RegisterRenderApi(lua::State& state);

}  // namespace engine
