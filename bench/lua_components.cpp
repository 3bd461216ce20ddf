// One frame of 5,000 LuaUpdateComponents whose Lua "Update" adds the frame delta to a field
// (PlayerLoop::Step over them), against a raw Lua C API loop calling the same 5,000 functions
// with their tables:
//   lua_update_components_5000
// The host here is a small stand-in that only makes the instances: the frame cost is the
// components' own, whatever the host does at start-up.
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "support/Ratio.h"
#include "support/UpdateComponents.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <vector>

namespace {

using bench::kComponents;
using bench::kDelta;
using bench::kMoverClass;
using bench::UpdateComponents;

void BM_LuaUpdateComponents(benchmark::State& bench) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    UpdateComponents fixture;
    engine::PlayerLoop::Step(kDelta);  // Start runs once, before measuring
    for (auto _ : bench)
        engine::PlayerLoop::Step(kDelta);
    if (!fixture.ran())
        bench.SkipWithError("Update never ran");
}
BENCHMARK(BM_LuaUpdateComponents)->Repetitions(10);

void BM_RawUpdateCalls(benchmark::State& bench) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kMoverClass);
    struct Instance {
        int update;
        int table;
    };
    std::vector<Instance> instances;
    for (int i = 0; i < kComponents; ++i) {
        lua_getglobal(L, "NewMover");
        lua_call(L, 0, 1);
        lua_getfield(L, -1, "Update");
        int update = luaL_ref(L, LUA_REGISTRYINDEX);
        int table = luaL_ref(L, LUA_REGISTRYINDEX);
        instances.push_back({update, table});
    }
    for (auto _ : bench) {
        for (const auto& instance : instances) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, instance.update);
            lua_rawgeti(L, LUA_REGISTRYINDEX, instance.table);
            lua_pushnumber(L, kDelta);
            if (lua_pcall(L, 2, 0, 0) != LUA_OK)
                lua_pop(L, 1);
        }
    }
    lua_close(L);
}
BENCHMARK(BM_RawUpdateCalls)->Repetitions(10);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(
        argc, argv,
        {{"lua_update_components_5000", "BM_LuaUpdateComponents/repeats:10",
          "BM_RawUpdateCalls/repeats:10"}});
}
