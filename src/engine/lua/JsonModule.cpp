#include "engine/lua/JsonModule.h"

#include "engine/lua/State.h"

#include <lauxlib.h>
#include <lua.h>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Both directions keep their C++ objects (the reader, the writer and its buffer) in the outer
// function and do the Lua work in an inner protected call, whose frames hold nothing with a
// destructor. An error raised in there (out of memory) is caught by that call, the C++ objects
// are destroyed normally, and only then is the Lua error raised, from a plain C buffer.
namespace lua {

namespace {

// Numbers come as their text and are converted here: std::from_chars reads floats exactly (so
// encode and decode round-trip), and RapidJSON's own float reading misbehaves on hostile
// numbers ("1e-324" gives NaN; some exponents shift by negative amounts).
constexpr unsigned kParseFlags =
    rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
constexpr size_t kMessageSize = 512;

// --- decode

// Builds the Lua value on the stack as the reader reports it: every open array or object is a
// table on the stack (an object's pending key above it).
class TableBuilder {
public:
    explicit TableBuilder(lua_State* L) : m_L(L) {}

    bool Null() {
        lua_pushlightuserdata(m_L, nullptr);
        return Add();
    }
    bool Bool(bool value) {
        lua_pushboolean(m_L, value);
        return Add();
    }
    bool Int(int value) {
        lua_pushinteger(m_L, value);
        return Add();
    }
    bool Uint(unsigned value) {
        lua_pushinteger(m_L, value);
        return Add();
    }
    bool Int64(int64_t value) {
        lua_pushinteger(m_L, value);
        return Add();
    }
    bool Uint64(uint64_t value) {
        // Beyond Lua's integers: the nearest float, as Lua itself reads such a literal.
        if (value > static_cast<uint64_t>(std::numeric_limits<lua_Integer>::max())) {
            lua_pushnumber(m_L, static_cast<lua_Number>(value));
        } else {
            lua_pushinteger(m_L, static_cast<lua_Integer>(value));
        }
        return Add();
    }
    bool Double(double value) {
        lua_pushnumber(m_L, value);
        return Add();
    }
    // The text of a number RapidJSON has checked against the JSON grammar.
    bool RawNumber(const char* text, rapidjson::SizeType size, bool) {
        const char* end = text + size;
        if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) ==
            end) {
            lua_Integer integer = 0;
            if (std::from_chars(text, end, integer).ec == std::errc()) {
                lua_pushinteger(m_L, integer);
                return Add();
            }
            // Beyond Lua's integers: the nearest float, as Lua itself reads such a literal.
        }
        double value = 0;
        if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
            if (!Underflows(text, end)) {
                m_tooBig = true;
                return false;
            }
            value = *text == '-' ? -0.0 : 0.0;
        }
        lua_pushnumber(m_L, value);
        return Add();
    }
    bool String(const char* text, rapidjson::SizeType size, bool) {
        lua_pushlstring(m_L, text, size);
        return Add();
    }
    bool Key(const char* text, rapidjson::SizeType size, bool) {
        lua_pushlstring(m_L, text, size);
        return true;
    }
    bool StartObject() { return Open(false); }
    bool EndObject(rapidjson::SizeType members) { return Close(members); }
    bool StartArray() { return Open(true); }
    bool EndArray(rapidjson::SizeType elements) { return Close(elements); }

    bool tooDeep() const { return m_tooDeep; }
    bool tooBig() const { return m_tooBig; }

private:
    struct Frame {
        bool array = false;
        lua_Integer next = 1;
        int lastArraySize = 0;
        int lastObjectSize = 0;
    };

    // Whether a number out of the range of doubles is too small (rather than too big): the
    // place of its first significant digit plus its exponent.
    static bool Underflows(const char* text, const char* end) {
        const char* exponent = std::find_if(text, end, [](char c) { return c == 'e' || c == 'E'; });
        long long power = 0;
        if (exponent != end) {
            const char* digits = exponent + 1 + (exponent[1] == '+');
            if (std::from_chars(digits, end, power).ec != std::errc())
                return exponent[1] == '-';
        }
        const char* point = std::find(text, exponent, '.');
        const char* first =
            std::find_if(text, exponent, [](char c) { return c >= '1' && c <= '9'; });
        if (first == exponent)
            return true;  // all zeros
        long long place = first < point ? point - first - 1 : -(first - point);
        return place + power < 0;
    }

    // Tables are made at the size the previous container at this depth had: the records of a
    // list repeat their shape, and a table that grows field by field costs more than the parse.
    bool Open(bool array) {
        if (m_depth == kJsonMaxDepth || !lua_checkstack(m_L, 4)) {
            m_tooDeep = true;
            return false;
        }
        Frame& frame = m_frames[m_depth++];
        int expected = array ? frame.lastArraySize : frame.lastObjectSize;
        lua_createtable(m_L, array ? expected : 0, array ? 0 : expected);
        frame.array = array;
        frame.next = 1;
        return true;
    }
    bool Close(rapidjson::SizeType size) {
        Frame& frame = m_frames[--m_depth];
        (frame.array ? frame.lastArraySize : frame.lastObjectSize) = static_cast<int>(size);
        return Add();
    }
    // The value on top goes into the open container, or stays as the result.
    bool Add() {
        if (m_depth == 0)
            return true;
        Frame& frame = m_frames[m_depth - 1];
        if (frame.array) {
            lua_rawseti(m_L, -2, frame.next++);
        } else {
            lua_rawset(m_L, -3);
        }
        return true;
    }

    lua_State* m_L;
    Frame m_frames[kJsonMaxDepth];
    int m_depth = 0;
    bool m_tooDeep = false;
    bool m_tooBig = false;
};

struct DecodeJob {
    rapidjson::Reader* reader;
    char* text;  // a copy, parsed in place: strings are unescaped where they stand
    size_t size;
    rapidjson::ParseResult result;
    size_t consumed = 0;
    bool tooDeep = false;
    bool tooBig = false;
};

int DecodeProtected(lua_State* L) {
    auto* job = static_cast<DecodeJob*>(lua_touserdata(L, 1));
    rapidjson::InsituStringStream stream(job->text);
    TableBuilder builder(L);
    job->result = job->reader->Parse<kParseFlags>(stream, builder);
    job->consumed = stream.Tell();
    job->tooDeep = builder.tooDeep();
    job->tooBig = builder.tooBig();
    return job->result.IsError() ? 0 : 1;
}

void Position(const char* text, size_t offset, int* line, int* column) {
    *line = 1;
    *column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++*line;
            *column = 1;
        } else {
            ++*column;
        }
    }
}

bool DecodeInto(lua_State* L, char* message) {
    if (lua_type(L, 1) != LUA_TSTRING) {
        std::snprintf(message, kMessageSize,
                      "bad argument #1 to 'decode' (string expected, got %s)", luaL_typename(L, 1));
        return false;
    }
    size_t size = 0;
    const char* text = lua_tolstring(L, 1, &size);
    int base = lua_gettop(L);
    rapidjson::Reader reader;
    std::string copy(text, size);
    DecodeJob job{&reader, copy.data(), size, {}};
    lua_pushcfunction(L, DecodeProtected);
    lua_pushlightuserdata(L, &job);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        std::snprintf(message, kMessageSize, "rapidjson.decode: %s", lua_tostring(L, -1));
        lua_settop(L, base);
        return false;
    }
    // The stream reads a zero byte as the end of the text: one inside is an error.
    size_t errorOffset = job.result.Offset();
    const char* reason = nullptr;
    if (job.tooDeep) {
        reason = "nesting too deep";
        errorOffset =
            errorOffset > 0 ? errorOffset - 1 : 0;  // at the bracket that opened one too many
    } else if (job.tooBig) {
        reason = "Number too big to be stored in double.";
    } else if (job.result.IsError()) {
        reason = rapidjson::GetParseError_En(job.result.Code());
    } else if (job.consumed < size) {
        reason = "unexpected zero byte";
        errorOffset = job.consumed;
    }
    if (!reason)
        return true;
    int line, column;
    Position(text, std::min(errorOffset, size), &line, &column);
    std::snprintf(message, kMessageSize, "rapidjson.decode: %s (line %d, column %d)", reason, line,
                  column);
    lua_settop(L, base);
    return false;
}

int Decode(lua_State* L) {
    char message[kMessageSize];
    if (DecodeInto(L, message))
        return 1;
    return luaL_error(L, "%s", message);
}

// --- encode

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// An object key as text, and the key itself to read the value with.
struct KeyEntry {
    enum class Kind : uint8_t { String, Integer, Float };
    Kind kind;
    const char* text;  // into the key string, or null for `digits`
    size_t size;
    char digits[32];
    lua_Integer integer;
    lua_Number number;

    std::string_view view() const { return {text ? text : digits, size}; }
};

struct EncodeJob {
    rapidjson::StringBuffer* buffer;
    Writer* writer;
    std::vector<KeyEntry>* keys;  // a stack: each object's keys above its parent's
    const void* path[kJsonMaxDepth];
    char error[kMessageSize];
    bool failed = false;
};

bool Fail(EncodeJob& job, const char* format, const char* detail) {
    std::snprintf(job.error, sizeof job.error, format, detail);
    job.failed = true;
    return false;
}

bool EncodeValue(lua_State* L, int index, EncodeJob& job, int depth);

// Keys exactly 1..n (n > 0) make an array; anything else an object.
bool IsSequence(lua_State* L, int index, size_t* length) {
    size_t n = lua_rawlen(L, index);
    size_t total = 0, inRange = 0;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        ++total;
        if (lua_isinteger(L, -2)) {
            lua_Integer key = lua_tointeger(L, -2);
            if (key >= 1 && static_cast<size_t>(key) <= n)
                ++inRange;
        }
        lua_pop(L, 1);
    }
    *length = n;
    return n > 0 && inRange == n && total == n;
}

bool CollectKeys(lua_State* L, int index, EncodeJob& job) {
    lua_pushnil(L);
    while (lua_next(L, index)) {
        lua_pop(L, 1);
        KeyEntry entry{};
        int type = lua_type(L, -1);
        if (type == LUA_TSTRING) {
            entry.kind = KeyEntry::Kind::String;
            entry.text = lua_tolstring(L, -1, &entry.size);  // kept alive by the table
        } else if (type == LUA_TNUMBER && lua_isinteger(L, -1)) {
            entry.kind = KeyEntry::Kind::Integer;
            entry.integer = lua_tointeger(L, -1);
            entry.size = static_cast<size_t>(
                std::snprintf(entry.digits, sizeof entry.digits, LUA_INTEGER_FMT,
                              static_cast<LUAI_UACINT>(entry.integer)));
        } else if (type == LUA_TNUMBER) {
            entry.kind = KeyEntry::Kind::Float;
            entry.number = lua_tonumber(L, -1);
            entry.size = static_cast<size_t>(
                std::snprintf(entry.digits, sizeof entry.digits, "%.14g", entry.number));
        } else {
            lua_pop(L, 1);
            return Fail(
                job, "rapidjson.encode: a table key of type %s (keys must be strings or numbers)",
                lua_typename(L, type));
        }
        job.keys->push_back(entry);
    }
    return true;
}

void PushKey(lua_State* L, const KeyEntry& key) {
    switch (key.kind) {
        case KeyEntry::Kind::String:
            lua_pushlstring(L, key.text, key.size);
            break;
        case KeyEntry::Kind::Integer:
            lua_pushinteger(L, key.integer);
            break;
        case KeyEntry::Kind::Float:
            lua_pushnumber(L, key.number);
            break;
    }
}

bool EncodeTable(lua_State* L, int index, EncodeJob& job, int depth) {
    if (depth > kJsonMaxDepth) {
        return Fail(job, "rapidjson.encode: %s", "nesting too deep");
    }
    const void* self = lua_topointer(L, index);
    for (int i = 0; i < depth - 1; ++i) {
        if (job.path[i] == self)
            return Fail(job, "rapidjson.encode: %s", "a table contains itself");
    }
    job.path[depth - 1] = self;
    if (!lua_checkstack(L, 6))
        return Fail(job, "rapidjson.encode: %s", "stack overflow");

    size_t length = 0;
    if (IsSequence(L, index, &length)) {
        job.writer->StartArray();
        for (size_t i = 1; i <= length; ++i) {
            lua_rawgeti(L, index, static_cast<lua_Integer>(i));
            if (!EncodeValue(L, lua_gettop(L), job, depth))
                return false;
            lua_pop(L, 1);
        }
        return job.writer->EndArray();
    }

    size_t first = job.keys->size();
    if (!CollectKeys(L, index, job))
        return false;
    size_t last = job.keys->size();
    std::sort(job.keys->begin() + static_cast<std::ptrdiff_t>(first), job.keys->end(),
              [](const KeyEntry& a, const KeyEntry& b) { return a.view() < b.view(); });
    job.writer->StartObject();
    // By index: nested objects push their keys onto the same vector.
    for (size_t i = first; i < last; ++i) {
        const KeyEntry& key = (*job.keys)[i];
        std::string_view text = key.view();
        job.writer->Key(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        PushKey(L, key);
        lua_rawget(L, index);
        if (!EncodeValue(L, lua_gettop(L), job, depth))
            return false;
        lua_pop(L, 1);
    }
    job.keys->resize(first);
    return job.writer->EndObject();
}

bool EncodeValue(lua_State* L, int index, EncodeJob& job, int depth) {
    int type = lua_type(L, index);
    switch (type) {
        case LUA_TNIL:
            return job.writer->Null();
        case LUA_TBOOLEAN:
            return job.writer->Bool(lua_toboolean(L, index));
        case LUA_TNUMBER: {
            if (lua_isinteger(L, index))
                return job.writer->Int64(lua_tointeger(L, index));
            double value = lua_tonumber(L, index);
            if (!std::isfinite(value)) {
                return Fail(job, "rapidjson.encode: cannot encode %s",
                            std::isnan(value) ? "NaN" : "inf");
            }
            return job.writer->Double(value);
        }
        case LUA_TSTRING: {
            size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            return job.writer->String(text, static_cast<rapidjson::SizeType>(size));
        }
        case LUA_TLIGHTUSERDATA:
            if (lua_touserdata(L, index) == nullptr)
                return job.writer->Null();
            break;
        case LUA_TTABLE:
            return EncodeTable(L, index, job, depth + 1);
        default:
            break;
    }
    return Fail(job, "rapidjson.encode: cannot encode a %s value", luaL_typename(L, index));
}

int EncodeProtected(lua_State* L) {
    auto* job = static_cast<EncodeJob*>(lua_touserdata(L, 2));
    bool ok = false;
    try {
        ok = EncodeValue(L, 1, *job, 0);
    } catch (const std::bad_alloc&) {
        Fail(*job, "rapidjson.encode: %s", "out of memory");
    }
    if (!ok)
        return 0;
    lua_pushlstring(L, job->buffer->GetString(), job->buffer->GetSize());
    return 1;
}

bool EncodeInto(lua_State* L, char* message) {
    if (lua_gettop(L) < 1) {
        std::snprintf(message, kMessageSize, "bad argument #1 to 'encode' (value expected)");
        return false;
    }
    lua_settop(L, 1);
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    std::vector<KeyEntry> keys;
    EncodeJob job;
    job.buffer = &buffer;
    job.writer = &writer;
    job.keys = &keys;
    lua_pushcfunction(L, EncodeProtected);
    lua_pushvalue(L, 1);
    lua_pushlightuserdata(L, &job);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
        std::snprintf(message, kMessageSize, "rapidjson.encode: %s", lua_tostring(L, -1));
        return false;
    }
    if (job.failed) {
        std::snprintf(message, kMessageSize, "%s", job.error);
        return false;
    }
    return true;
}

int Encode(lua_State* L) {
    char message[kMessageSize];
    if (EncodeInto(L, message))
        return 1;
    return luaL_error(L, "%s", message);
}

constexpr const char* kAnnotations = R"(---@meta rapidjson

---The scripts' json module (`json = require "rapidjson"`).
---@class rapidjson
---@field null lightuserdata The JSON null: what decode gives for null, written as null by encode.
local rapidjson = {}

---Objects become tables, arrays sequences, null `rapidjson.null`; integers stay integers.
---Malformed text raises an error naming the line and column.
---@param text string
---@return any
function rapidjson.decode(text) end

---Sequences become arrays, other tables objects with sorted keys.
---@param value any
---@return string
function rapidjson.encode(value) end

return rapidjson
)";

}  // namespace

int OpenJsonModule(lua_State* L) {
    const luaL_Reg functions[] = {{"decode", Decode}, {"encode", Encode}, {nullptr, nullptr}};
    luaL_newlib(L, functions);
    lua_pushlightuserdata(L, nullptr);
    lua_setfield(L, -2, "null");
    return 1;
}

void RegisterJsonModule(State& state) {
    state.RegisterModule("rapidjson", OpenJsonModule, kAnnotations);
}

}  // namespace lua
