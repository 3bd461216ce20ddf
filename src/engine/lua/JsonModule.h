#pragma once

#include "engine/lua/Stack.h"

namespace lua {

class State;

// The scripts' json module over RapidJSON, registered as "rapidjson":
//   decode(text)   objects → tables, arrays → sequences, null → rapidjson.null, integers stay
//                  integers; malformed text raises an error with its line and column;
//   encode(value)  sequences → arrays, other tables → objects with their keys sorted (a stable
//                  text), rapidjson.null → null; an empty table is the object {};
//   null           the JSON null.
// Nesting beyond kJsonMaxDepth, and a table that contains itself, are errors.
void RegisterJsonModule(State& state);
int OpenJsonModule(lua_State* L);

constexpr int kJsonMaxDepth = 256;

}  // namespace lua
