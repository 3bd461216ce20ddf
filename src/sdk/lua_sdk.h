#pragma once

namespace lua {
class State;
}

// The SDK relay, its clients and their event records as the scripts see them.
void RegisterSdkApi(lua::State& state);
