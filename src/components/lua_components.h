#pragma once

namespace lua {
class State;
}

// The Lua-bound components for the scripts: DisposableBehaviour, LuaComponent,
// LuaUpdateComponent, ReferenceContainer and their ObjectReference records, LuaEventTrigger,
// GButton and GToggleGroup. Registered after the engine core's and the UI's classes they
// derive from (engine::RegisterCoreApi, engine::RegisterUiApi).
void RegisterComponentsApi(lua::State& state);
