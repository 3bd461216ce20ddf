#pragma once

namespace lua {
class State;
}

// LogHelper for the scripts.
void RegisterDiagnosticsApi(lua::State& state);
