#pragma once

namespace lua {
class State;
}

// Base32, EncryptionHandler, the three file-backed dictionaries and UserDefault for the scripts.
void RegisterStorageApi(lua::State& state);
