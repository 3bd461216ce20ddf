// The Lua binding's overhead against the raw Lua C API doing the same work:
//   lua_call_host_to_lua   a Function<void(table, double)> call against lua_rawgeti + lua_pcall;
//   lua_call_lua_to_host   a script calling a bound method (obj:SetX(i)) against a raw
//                          lua_CFunction that checks its userdata and stores the value.
// Both sides are timed as the fastest of several batches (see support/BestBatch.h).
#include "engine/core/Log.h"
#include "engine/lua/Lua.h"
#include "support/BestBatch.h"
#include "support/Ratio.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <memory>
#include <string>

namespace {

constexpr int kCalls = 1'000'000;
using bench::BestBatch;
constexpr int kBatches = BestBatch::kBatches;

const char* const kCallee = "function Callee(t, x) t.last = x end";

void BM_HostToLua_Function(benchmark::State& bench) {
    engine::Log::SetConsoleEnabled(false);
    lua::State state;
    state.Run(kCallee);
    state.Run("target = {}");
    lua::Function<void(lua::Ref, double)> callee(state, "Callee");
    lua::Ref target = state.Global("target");
    BestBatch::Time(bench, [&] {
        for (int i = 0; i < kCalls / kBatches; ++i)
            callee(target, i);
    });
    bench.SetItemsProcessed(bench.iterations() * kCalls);
}
BENCHMARK(BM_HostToLua_Function)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_HostToLua_Raw(benchmark::State& bench) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kCallee);
    luaL_dostring(L, "target = {}");
    lua_getglobal(L, "Callee");
    int callee = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "target");
    int target = luaL_ref(L, LUA_REGISTRYINDEX);
    BestBatch::Time(bench, [&] {
        for (int i = 0; i < kCalls / kBatches; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, callee);
            lua_rawgeti(L, LUA_REGISTRYINDEX, target);
            lua_pushnumber(L, i);
            if (lua_pcall(L, 2, 0, 0) != LUA_OK)
                lua_pop(L, 1);
        }
    });
    bench.SetItemsProcessed(bench.iterations() * kCalls);
    lua_close(L);
}
BENCHMARK(BM_HostToLua_Raw)->Unit(benchmark::kMillisecond)->UseManualTime();

struct Body {
    double x = 0;
    void SetX(double value) { x = value; }
};

const char* const kLoop = "return function(obj, n) for i = 1, n do obj:SetX(i) end end";

// Runs the script loop once, over one batch of calls.
void RunLoop(lua_State* L, int loop, int object) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
    lua_rawgeti(L, LUA_REGISTRYINDEX, object);
    lua_pushinteger(L, kCalls / kBatches);
    if (lua_pcall(L, 2, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

void BM_LuaToHost_Bound(benchmark::State& bench) {
    engine::Log::SetConsoleEnabled(false);
    lua::State state;
    state.Class<Body>("Body").Constructor<>().Method("SetX", &Body::SetX, {"value"});
    auto body = std::make_shared<Body>();
    state.SetGlobal("body", body);
    lua_State* L = state.get();
    luaL_loadstring(L, kLoop);
    lua_call(L, 0, 1);
    int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "body");
    int object = luaL_ref(L, LUA_REGISTRYINDEX);
    BestBatch::Time(bench, [&] { RunLoop(L, loop, object); });
    bench.SetItemsProcessed(bench.iterations() * kCalls);
    if (body->x != kCalls / kBatches)
        bench.SkipWithError("the loop did not run");
    luaL_unref(L, LUA_REGISTRYINDEX, loop);
    luaL_unref(L, LUA_REGISTRYINDEX, object);
}
BENCHMARK(BM_LuaToHost_Bound)->Unit(benchmark::kMillisecond)->UseManualTime();

int RawSetX(lua_State* L) {
    auto* body = static_cast<Body*>(luaL_checkudata(L, 1, "RawBody"));
    body->x = luaL_checknumber(L, 2);
    return 0;
}

void BM_LuaToHost_Raw(benchmark::State& bench) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    new (lua_newuserdatauv(L, sizeof(Body), 0)) Body;
    luaL_newmetatable(L, "RawBody");
    lua_newtable(L);
    lua_pushcfunction(L, RawSetX);
    lua_setfield(L, -2, "SetX");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    auto* body = static_cast<Body*>(lua_touserdata(L, -1));
    int object = luaL_ref(L, LUA_REGISTRYINDEX);
    luaL_loadstring(L, kLoop);
    lua_call(L, 0, 1);
    int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    BestBatch::Time(bench, [&] { RunLoop(L, loop, object); });
    bench.SetItemsProcessed(bench.iterations() * kCalls);
    if (body->x != kCalls / kBatches)
        bench.SkipWithError("the loop did not run");
    lua_close(L);
}
BENCHMARK(BM_LuaToHost_Raw)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    auto timed = BestBatch::Reported;
    return bench::RatioRun::Main(
        argc, argv,
        {{"lua_call_host_to_lua", timed("BM_HostToLua_Function"), timed("BM_HostToLua_Raw")},
         {"lua_call_lua_to_host", timed("BM_LuaToHost_Bound"), timed("BM_LuaToHost_Raw")}});
}
