#pragma once

namespace lua {
class State;
}

// The scripts' face of the value inspector: LuaDebugTool and its records.
void RegisterDebugToolApi(lua::State& state);
