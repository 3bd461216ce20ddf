#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/BlockPool.h"
#include "engine/lua/Ref.h"
#include "engine/lua/Registry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

// The state's own bookkeeping, shared by the binding's sources and the inline parts of State
// (not part of the public API).
namespace lua::detail {

// What a collected proxy held, waiting for State::Tick to release it.
struct Released {
    engine::Ref<engine::Object> object;
    std::shared_ptr<void> owner;
};

struct EnumInfo {
    std::string name;
    int table = 0;
    std::vector<std::pair<std::string, int64_t>> values;
};

struct ModuleInfo {
    std::string name;
    std::string annotations;
};

struct StateCore {
    BlockPool pool;  // outlives the VM: closing the state frees every block into it
    lua_State* L = nullptr;
    Link* link = nullptr;

    std::vector<std::unique_ptr<ClassInfo>> classes;  // registration order
    std::unordered_map<TypeKey, ClassInfo*> byKey;
    std::unordered_map<std::type_index, ClassInfo*> byType;
    // The class an engine object's dynamic type resolves to (null: none registered).
    std::unordered_map<std::type_index, ClassInfo*> resolved;
    std::vector<EnumInfo> enums;
    std::vector<ModuleInfo> modules;
    std::vector<std::unique_ptr<std::function<std::optional<std::string>(const std::string&)>>>
        loaders;
    int loadersInstalled = 0;

    int objects = 0;      // registry: weak-valued table of proxies by identity
    int classTables = 0;  // registry: class table → its ClassInfo

    std::vector<Released> released;
    std::string pendingError;
    std::string warning;  // the pieces of a warning being written
    bool warnings = true;
};

// The core of the state L belongs to.
StateCore& CoreOf(lua_State* L);

// Marks host code that Lua called: a bound function, an accessor, a host callback, a loader, a
// log line, a destructor a finaliser runs. While any runs, index 1 of the main thread belongs
// to a frame of Lua's, not to the state's resident handler, and calls back into Lua bring
// their own (HostCall). Only where no Lua error can jump over its destructor.
class HostEntry {
public:
    explicit HostEntry(lua_State* L) : m_link(CoreOf(L).link) { ++m_link->entries; }
    ~HostEntry() { --m_link->entries; }
    HostEntry(const HostEntry&) = delete;
    HostEntry& operator=(const HostEntry&) = delete;

private:
    Link* m_link;
};

// Pushes a raw C function, as a closure that counts it as host code Lua called.
void PushRawFunction(lua_State* L, CFunction function);

// Lua aligns userdata for its own largest types only: values of copied classes must not need
// more.
constexpr size_t kUserdataAlign = 8;

ClassInfo* FindClass(StateCore& core, TypeKey key);
// Runs a property's getter or setter for the metamethods, raising its error if it fails.
int CallAccessor(lua_State* L, const Accessor& accessor, bool set);
// The metamethods of instances (Proxy.cpp), installed in every class's metatable.
int InstanceIndex(lua_State* L);
int InstanceNewIndex(lua_State* L);
int InstanceGc(lua_State* L);
int InstanceToString(lua_State* L);

// Splits what the traceback handler made into the message and the traceback.
void SplitTraceback(const std::string& full, std::string* message, std::string* traceback);
// Logs what the traceback handler made as one error entry, its traceback as the stack trace.
void LogLuaError(std::string_view context, const std::string& full);
void RegisterEventClass(StateCore& core);
void InstallGlobals(StateCore& core);

}  // namespace lua::detail
