#pragma once

#include <string>
#include <string_view>

namespace engine::debug {

// Chunk names and the files of the game's source tree. A required module runs under its
// module name ("game.core.Log" from Lua/game/core/Log.lua); the entry chunk under its asset's
// name ("LuaEntry.lua" from Assets/Scripts/LuaEntry.lua.txt, the content system dropping the
// last extension).

// The chunk name a source file runs under.
std::string ChunkOfPath(std::string_view path);
// The source file a module chunk came from, below `sourceRoot` (relative when it is empty);
// empty for chunks that are not modules. `source` is as Lua reports it ("@game.core.Log").
std::string PathOfModule(std::string_view source, std::string_view sourceRoot);
// The chunk name of a source as Lua reports it: "@name" → "name".
std::string_view ChunkOfSource(std::string_view source);

}  // namespace engine::debug
