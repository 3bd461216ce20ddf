#pragma once

namespace lua {
class State;
}

namespace engine {

// The user interface's classes as scripts see them: RectTransform, the canvas and graphics,
// the event system and its pointer event data, the widgets, and the device's Input. They build
// on the core's classes and the math values (RegisterCoreApi, RegisterMathApi).
void RegisterUiApi(lua::State& state);

}  // namespace engine
