#pragma once

namespace lua {
class State;
}

// The Lua-bound components for the scripts: DisposableBehaviour, LuaComponent,
// LuaUpdateComponent, ReferenceContainer and their ObjectReference records. Registered after
// the engine core's classes they derive from (engine::RegisterCoreApi).
void RegisterComponentsApi(lua::State& state);
