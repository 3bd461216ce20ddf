#pragma once

namespace lua {

class State;

// TextAsset for the scripts (text, and bytes as a binary-safe string).
void RegisterEngineAssets(State& state);

}  // namespace lua
