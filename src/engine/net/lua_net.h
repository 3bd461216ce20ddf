#pragma once

namespace lua {
class State;
}

namespace engine {

// The network's classes as scripts see them: WebRequest, the scripts' own requests to their
// servers over the world's HttpClient.
void RegisterNetApi(lua::State& state);

}  // namespace engine
