#pragma once

namespace lua {
class State;
}

// PlatformInterface and the channel ids (Quandrel.Channels) for the scripts.
void RegisterPlatformApi(lua::State& state);
