#pragma once

namespace lua {
class State;
}

// LuaManager (with its constants), PathHelper, PlatformHelper and Crypt for the scripts.
void RegisterHostApi(lua::State& state);

// Everything the scripts reach, on a new state: the engine's classes, then those of the
// platform, content and storage folders, then the host's, and the json module ("rapidjson").
// The one list of what scripts see: LuaManager is handed it (SetApiRegistration) and
// `veskhost api-stubs` writes its stubs from it, so the two cannot drift apart.
void RegisterScriptApi(lua::State& state);
