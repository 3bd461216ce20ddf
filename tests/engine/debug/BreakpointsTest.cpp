// The breakpoint table the line hook asks on every line: files by the chunk they run under,
// and a cached lookup that never outlives the lines it points at.
#include "engine/debug/Breakpoints.h"

#include <gtest/gtest.h>

namespace {

using engine::debug::Breakpoints;

TEST(BreakpointsTest, AFileSetByItsPathIsFoundByItsChunk) {
    Breakpoints points;
    points.Set("/game/Lua/a/b.lua", {{3, ""}, {7, "n == 2"}});
    ASSERT_TRUE(points.Find("@a.b", 7));
    EXPECT_EQ(points.Find("@a.b", 7)->condition, "n == 2");
    EXPECT_FALSE(points.Find("@a.b", 4));
    EXPECT_FALSE(points.Find("@a.c", 3));
    EXPECT_EQ(points.PathOf("a.b"), "/game/Lua/a/b.lua");
}

TEST(BreakpointsTest, ReplacingOrClearingAFileDropsTheCachedLookup) {
    Breakpoints points;
    points.Set("/game/Lua/a.lua", {{1, ""}});
    ASSERT_TRUE(points.Find("@a", 1));  // cached now
    points.Set("/game/Lua/a.lua", {{2, ""}});
    EXPECT_FALSE(points.Find("@a", 1));
    EXPECT_TRUE(points.Find("@a", 2));
    points.Set("/game/Lua/a.lua", {});
    EXPECT_FALSE(points.Find("@a", 2));
    EXPECT_TRUE(points.empty());
    points.Set("/game/Lua/a.lua", {{5, ""}});
    ASSERT_TRUE(points.Find("@a", 5));
    points.Clear();
    EXPECT_FALSE(points.Find("@a", 5));
    // Ids stay unique across replacements, as the client tells breakpoints apart by them.
    int first = points.Set("/game/Lua/b.lua", {{1, ""}}).at(1).id;
    EXPECT_NE(points.Set("/game/Lua/b.lua", {{1, ""}}).at(1).id, first);
}

}  // namespace
