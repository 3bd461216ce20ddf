#pragma once

namespace lua {
class State;
}

// LuaManager (with its constants), PathHelper, PlatformHelper and Crypt for the scripts.
void RegisterHostApi(lua::State& state);

// Everything the scripts reach, on a new state: the engine's classes, then those of the
// platform, content and storage folders, then the host's.
void RegisterScriptApi(lua::State& state);
