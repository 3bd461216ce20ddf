// The scripts' json.decode of a 100 KB document into tables, against two baselines:
//   json_decode           RapidJSON parsing the same text into its own document, in C++ alone;
//   json_decode_vs_c_api  the decoder anyone would write first on the Lua C API: RapidJSON's
//                         streaming reader making plain tables (lua_createtable, lua_setfield,
//                         lua_rawseti) in a state with Lua's default allocator.
// Every side is timed as the fastest of several batches (see support/BestBatch.h).
#include "engine/core/Log.h"
#include "engine/lua/JsonModule.h"
#include "engine/lua/Lua.h"
#include "support/BestBatch.h"
#include "support/Ratio.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <string>
#include <vector>

namespace {

using bench::BestBatch;

// A batch of several decodes, so that each carries its share of the collector's work.
constexpr int kDecodesPerBatch = 3;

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

void SetBytes(benchmark::State& bench) {
    bench.SetBytesProcessed(bench.iterations() * BestBatch::kBatches * kDecodesPerBatch *
                            static_cast<int64_t>(Document().size()));
}

// Times `decode` (a function on the registry) called on the document, from a protected call
// as a script's call would be.
void TimeDecodes(benchmark::State& bench, lua_State* L, int decode) {
    lua_pushlstring(L, Document().data(), Document().size());
    int text = luaL_ref(L, LUA_REGISTRYINDEX);
    BestBatch::Time(bench, [&] {
        for (int i = 0; i < kDecodesPerBatch; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, decode);
            lua_rawgeti(L, LUA_REGISTRYINDEX, text);
            if (lua_pcall(L, 1, 1, 0) != LUA_OK)
                bench.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    });
    SetBytes(bench);
    luaL_unref(L, LUA_REGISTRYINDEX, text);
}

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
    TimeDecodes(bench, L, decode);
    luaL_unref(L, LUA_REGISTRYINDEX, decode);
}
BENCHMARK(BM_JsonDecode_Lua)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_JsonDecode_RapidJson(benchmark::State& bench) {
    const std::string& text = Document();
    BestBatch::Time(bench, [&] {
        for (int i = 0; i < kDecodesPerBatch; ++i) {
            rapidjson::Document document;
            document.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
            benchmark::DoNotOptimize(document.HasParseError());
        }
    });
    SetBytes(bench);
}
BENCHMARK(BM_JsonDecode_RapidJson)->Unit(benchmark::kMillisecond)->UseManualTime();

// Each value goes into the table below it as it is read: arrays by lua_rawseti, objects by
// lua_setfield under the key read last. The reader hands out null-terminated keys that live only
// for the call, so each open object keeps its own copy. A bench baseline: out of memory, the
// Lua error would skip the destructors of these strings.
class PlainTables : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PlainTables> {
public:
    explicit PlainTables(lua_State* L) : m_L(L) {}

    bool Null() {
        lua_pushlightuserdata(m_L, nullptr);  // what the json module gives for null
        return Add();
    }
    bool Bool(bool value) {
        lua_pushboolean(m_L, value);
        return Add();
    }
    bool Int(int value) { return Integer(value); }
    bool Uint(unsigned value) { return Integer(value); }
    bool Int64(int64_t value) { return Integer(value); }
    bool Uint64(uint64_t value) { return Integer(static_cast<lua_Integer>(value)); }
    bool Double(double value) {
        lua_pushnumber(m_L, value);
        return Add();
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        lua_pushlstring(m_L, text, length);
        return Add();
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        m_open.back().key.assign(text, length);
        return true;
    }
    bool StartObject() { return Open(false); }
    bool StartArray() { return Open(true); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

private:
    struct Table {
        bool array;
        lua_Integer next = 1;
        std::string key;
    };

    bool Integer(lua_Integer value) {
        lua_pushinteger(m_L, value);
        return Add();
    }
    bool Open(bool array) {
        luaL_checkstack(m_L, 2, "json nesting");
        lua_createtable(m_L, 0, 0);
        m_open.push_back({array});
        return true;
    }
    bool Close() {
        m_open.pop_back();
        return Add();
    }
    bool Add() {
        if (m_open.empty())
            return true;
        Table& table = m_open.back();
        if (table.array) {
            lua_rawseti(m_L, -2, table.next++);
        } else {
            lua_setfield(m_L, -2, table.key.c_str());
        }
        return true;
    }

    lua_State* m_L;
    std::vector<Table> m_open;
};

int PlainDecode(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    bool ok = false;
    {
        PlainTables tables(L);
        rapidjson::Reader reader;
        rapidjson::StringStream stream(text);
        ok = !reader.Parse<rapidjson::kParseFullPrecisionFlag>(stream, tables).IsError();
    }
    if (!ok)
        return luaL_error(L, "invalid JSON");  // once the C++ objects are gone
    return 1;
}

void BM_JsonDecode_CApi(benchmark::State& bench) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, PlainDecode);
    int decode = luaL_ref(L, LUA_REGISTRYINDEX);
    TimeDecodes(bench, L, decode);
    lua_close(L);
}
BENCHMARK(BM_JsonDecode_CApi)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    auto timed = BestBatch::Reported;
    return bench::RatioRun::Main(
        argc, argv,
        {{"json_decode", timed("BM_JsonDecode_Lua"), timed("BM_JsonDecode_RapidJson")},
         {"json_decode_vs_c_api", timed("BM_JsonDecode_Lua"), timed("BM_JsonDecode_CApi")}});
}
