#pragma once

namespace lua {
class State;
}

// ZipHelper and FileHelper for the scripts.
void RegisterContentApi(lua::State& state);
