#pragma once

namespace lua {
class State;
}

// The scene utilities for the scripts: TransformExt, EngineObjectExtention and ColorExt, each a
// class table of functions whose first argument is the object and, the same functions, methods
// of the objects' own types (t:SetPosX(1)); RaycastWithHit, EnumHelper, and the components
// ScreenFitter, Rotate, FPS and EmptyRaycast. Registered after the engine's classes they work
// on and the Lua components (RegisterComponentsApi).
void RegisterSceneutilApi(lua::State& state);
