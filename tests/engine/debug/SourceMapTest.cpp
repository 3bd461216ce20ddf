// Source files and the chunk names their scripts run under, both ways.
#include "engine/debug/SourceMap.h"

#include <gtest/gtest.h>

namespace {

using engine::debug::ChunkOfPath;
using engine::debug::PathOfModule;

TEST(SourceMapTest, AFileGivesTheChunkItsScriptRunsUnder) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/me/game/Lua/game/core/Log.lua", "game.core.Log"},
        {"Lua/game/Demo.lua", "game.Demo"},
        {"C:\\game\\Lua\\ui\\Main.lua", "ui.Main"},
        // The last Lua/ folder is the scripts' root, whatever lies above it.
        {"/src/Lua/tools/Lua/a/b.lua", "a.b"},
        // The entry chunk runs under its asset's name.
        {"/home/me/game/Assets/Scripts/LuaEntry.lua.txt", "LuaEntry.lua"},
    };
    for (const auto& [path, chunk] : cases)
        EXPECT_EQ(ChunkOfPath(path), chunk) << path;
}

TEST(SourceMapTest, AModuleChunkGivesItsFile) {
    EXPECT_EQ(PathOfModule("@game.core.Log", "/src/game"), "/src/game/Lua/game/core/Log.lua");
    EXPECT_EQ(PathOfModule("@game.Demo", ""), "Lua/game/Demo.lua");
    // Chunks that are no module map to no file: the entry, text chunks, evaluations.
    EXPECT_EQ(PathOfModule("@LuaEntry.lua", "/src"), "");
    EXPECT_EQ(PathOfModule("=evaluate", "/src"), "");
    EXPECT_EQ(PathOfModule("return 1", "/src"), "");
}

}  // namespace
