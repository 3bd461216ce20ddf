#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace lua {

using CFunction = int (*)(lua_State*);

// Lua value types, numbered as lua_type reports them.
enum class Type : int {
    None = -1,
    Nil = 0,
    Boolean = 1,
    LightUserdata = 2,
    Number = 3,
    String = 4,
    Table = 5,
    Function = 6,
    Userdata = 7,
    Thread = 8,
};

// The few stack operations the binding's templates need, out of line so that no header of
// this folder (and so no code that includes one) sees lua.h. None of these can raise a Lua
// error except by running out of memory.
namespace stack {

// LUA_MINSTACK: the slots a C function, and the host at the top level, may use unasked.
constexpr int kMinStack = 20;

int Top(lua_State* L);
void SetTop(lua_State* L, int top);
void Pop(lua_State* L, int count);
int AbsIndex(lua_State* L, int index);
// Room for `extra` more values; false when the stack cannot grow that far.
bool Reserve(lua_State* L, int extra);
// Whether a function is running on L: false at the host's top level, below any call.
bool Running(lua_State* L);
// lua_pcall: true when the call returned without an error.
bool ProtectedCall(lua_State* L, int arguments, int results, int handler);

Type TypeOf(lua_State* L, int index);
// The type name a script would see, the class name for host objects.
const char* TypeName(lua_State* L, int index);

void PushNil(lua_State* L);
void PushBoolean(lua_State* L, bool value);
void PushInteger(lua_State* L, int64_t value);
void PushNumber(lua_State* L, double value);
void PushString(lua_State* L, const char* data, size_t size);
void PushValue(lua_State* L, int index);
void PushFunction(lua_State* L, CFunction function);
void PushClosure(lua_State* L, CFunction function, void* upvalue);
void PushRegistry(lua_State* L, int reference);

bool ToBoolean(lua_State* L, int index);
bool IsInteger(lua_State* L, int index);
// Numbers only (no string coercion). ToInteger fails for floats without an exact integer value.
bool ToInteger(lua_State* L, int index, int64_t* out);
bool ToNumber(lua_State* L, int index, double* out);
// Strings, and numbers (converted in place, as lua_tolstring does).
const char* ToString(lua_State* L, int index, size_t* size);
void* ToUserdata(lua_State* L, int index);
// The light userdata a binding closure carries as its first upvalue.
void* Upvalue(lua_State* L);

void NewTable(lua_State* L, int arraySize, int recordSize);
Type RawGetIndex(lua_State* L, int index, int64_t key);
void RawSetIndex(lua_State* L, int index, int64_t key);
Type RawGet(lua_State* L, int index);
void RawSet(lua_State* L, int index);
size_t RawLength(lua_State* L, int index);
bool Next(lua_State* L, int index);
bool RawEqual(lua_State* L, int a, int b);

}  // namespace stack
}  // namespace lua
