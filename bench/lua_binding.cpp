// The Lua binding's overhead against the raw Lua C API doing the same work:
//   lua_call_host_to_lua   a Function<void(table, double)> call against lua_rawgeti + lua_pcall;
//   lua_call_lua_to_host   a script calling a bound method (obj:SetX(i)) against a raw
//                          lua_CFunction that checks its userdata and stores the value;
//   json_decode            json.decode of a 100 KB document into tables against RapidJSON
//                          parsing the same text in C++ alone.
// Each iteration runs its work in batches and reports the fastest batch scaled to the whole:
// other load on the machine only ever adds time, so the fastest batch measures the code itself.
// Each batch also runs at another depth of the C stack: on this kind of CPU a loop can run at
// half speed just because of where its stack frames fall relative to the data it touches, and
// that placement would otherwise decide the ratio. Both sides are measured the same way.
#include "engine/core/Log.h"
#include "engine/lua/JsonModule.h"
#include "engine/lua/Lua.h"
#include "support/Ratio.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int kCalls = 1'000'000;
constexpr int kBatches = 16;
constexpr size_t kStackStep = 272;  // 16 batches cover a little more than a 4 KB page

template <typename Work>
[[gnu::noinline]] double TimeAtDepth(size_t depth, Work& work) {
    volatile char* pad = static_cast<char*>(__builtin_alloca(depth + 1));
    pad[0] = 0;
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Work>
void TimeBestBatch(benchmark::State& bench, Work&& work) {
    for (auto _ : bench) {
        double best = 1e30;
        for (int batch = 0; batch < kBatches; ++batch) {
            best = std::min(best, TimeAtDepth(batch * kStackStep, work));
        }
        bench.SetIterationTime(best * kBatches);
    }
}

const char* const kCallee = "function Callee(t, x) t.last = x end";

void BM_HostToLua_Function(benchmark::State& bench) {
    engine::Log::SetConsoleEnabled(false);
    lua::State state;
    state.Run(kCallee);
    state.Run("target = {}");
    lua::Function<void(lua::Ref, double)> callee(state, "Callee");
    lua::Ref target = state.Global("target");
    TimeBestBatch(bench, [&] {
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
    TimeBestBatch(bench, [&] {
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
    TimeBestBatch(bench, [&] { RunLoop(L, loop, object); });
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
    TimeBestBatch(bench, [&] { RunLoop(L, loop, object); });
    bench.SetItemsProcessed(bench.iterations() * kCalls);
    if (body->x != kCalls / kBatches)
        bench.SkipWithError("the loop did not run");
    lua_close(L);
}
BENCHMARK(BM_LuaToHost_Raw)->Unit(benchmark::kMillisecond)->UseManualTime();

// About 100 KB of the kind of JSON the game reads: records with numbers, text, flags, lists.
const std::string& Document() {
    static const std::string text = [] {
        std::string json = "{\"version\": 3, \"items\": [";
        for (int i = 0; json.size() < 100 * 1024; ++i) {
            if (i)
                json += ",";
            json += "{\"id\": " + std::to_string(i) + ", \"name\": \"item_" + std::to_string(i) +
                    "\", \"price\": " + std::to_string(i * 0.25 + 0.1) +
                    ", \"active\": " + (i % 3 ? "true" : "false") +
                    ", \"tags\": [\"shop\", \"daily\", \"tier" + std::to_string(i % 5) +
                    "\"], \"stock\": {\"count\": " + std::to_string(i * 7 % 101) +
                    ", \"restock\": null}}";
        }
        return json + "]}";
    }();
    return text;
}

constexpr int kDecodesPerBatch = 3;

void BM_JsonDecode_Lua(benchmark::State& bench) {
    engine::Log::SetConsoleEnabled(false);
    lua::State state;
    lua::RegisterJsonModule(state);
    state.Run("json = require 'rapidjson'");
    lua_State* L = state.get();
    lua_getglobal(L, "json");
    lua_getfield(L, -1, "decode");
    int decode = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    lua_pushlstring(L, Document().data(), Document().size());
    int text = luaL_ref(L, LUA_REGISTRYINDEX);
    // A batch of several decodes, so that each carries its share of the collector's work.
    TimeBestBatch(bench, [&] {
        for (int i = 0; i < kDecodesPerBatch; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, decode);
            lua_rawgeti(L, LUA_REGISTRYINDEX, text);
            if (lua_pcall(L, 1, 1, 0) != LUA_OK)
                lua_pop(L, 1);
            lua_pop(L, 1);
        }
    });
    bench.SetBytesProcessed(bench.iterations() * kBatches * kDecodesPerBatch *
                            static_cast<int64_t>(Document().size()));
    luaL_unref(L, LUA_REGISTRYINDEX, decode);
    luaL_unref(L, LUA_REGISTRYINDEX, text);
}
BENCHMARK(BM_JsonDecode_Lua)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_JsonDecode_RapidJson(benchmark::State& bench) {
    const std::string& text = Document();
    TimeBestBatch(bench, [&] {
        for (int i = 0; i < kDecodesPerBatch; ++i) {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
            benchmark::DoNotOptimize(document.HasParseError());
        }
    });
    bench.SetBytesProcessed(bench.iterations() * kBatches * kDecodesPerBatch *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonDecode_RapidJson)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // Manually timed benchmarks carry this suffix in their names.
    auto timed = [](const char* name) { return std::string(name) + "/manual_time"; };
    return bench::RatioRun::Main(
        argc, argv,
        {{"lua_call_host_to_lua", timed("BM_HostToLua_Function"), timed("BM_HostToLua_Raw")},
         {"lua_call_lua_to_host", timed("BM_LuaToHost_Bound"), timed("BM_LuaToHost_Raw")},
         {"json_decode", timed("BM_JsonDecode_Lua"), timed("BM_JsonDecode_RapidJson")}});
}
