#include "engine/lua/State.h"

#include "engine/core/Log.h"
#include "engine/lua/Callable.h"
#include "engine/lua/HostCall.h"
#include "engine/lua/StackGuard.h"
#include "engine/lua/StateCore.h"
#include "engine/lua/StateObserver.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <fmt/format.h>

#include <cstdlib>
#include <new>

namespace lua {

namespace {
StateObserver* s_observer = nullptr;
}  // namespace

void SetStateObserver(StateObserver* observer) {
    s_observer = observer;
}

StateObserver* CurrentStateObserver() {
    return s_observer;
}

namespace detail {

namespace {

// Every call into Lua is protected, so reaching the panic handler is a bug of the binding.
int Panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    engine::Log::Error("Lua panic (an unprotected error): {}", message ? message : "?");
    std::abort();
}

// Scripts' warn(...) goes to the engine log; "@off" and "@on" switch it, as in Lua itself.
void Warn(void* data, const char* message, int toBeContinued) {
    auto* core = static_cast<StateCore*>(data);
    if (core->warning.empty() && !toBeContinued && message[0] == '@') {
        if (std::string_view(message) == "@off")
            core->warnings = false;
        if (std::string_view(message) == "@on")
            core->warnings = true;
        return;
    }
    core->warning += message;
    if (toBeContinued)
        return;
    if (core->warnings) {
        HostEntry entry(core->L);  // whoever listens to the log runs here
        engine::Log::Warning("Lua warning: {}", core->warning);
    }
    core->warning.clear();
}

// Scripts' print(...) goes to the engine log as information, like every other line of the
// game, so the log capture sees it. Plain C-style until the line is made: luaL_tolstring may
// raise (a __tostring that fails) and no C++ object may live across that.
int Print(lua_State* L) {
    int count = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            luaL_addchar(&buffer, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* line = lua_tolstring(L, -1, &length);
    try {
        HostEntry entry(L);  // whoever listens to the log runs here
        engine::Log::Info(std::string_view(line, length));
    } catch (...) {
        // Losing one line beats unwinding through the interpreter's C frames.
    }
    return 0;
}

int GetFieldProtected(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// "name" → "@name", so that messages read "name:3:" rather than "[string "name"]:3:".
std::string ChunkName(std::string_view name) {
    if (name.starts_with("@") || name.starts_with("="))
        return std::string(name);
    return fmt::format("@{}", name);
}

void ReleasePending(StateCore& core) {
    // Releasing a host object may run destructors that drop more Lua references (and so let
    // the collector find more proxies): keep going until nothing is left.
    while (!core.released.empty()) {
        std::vector<Released> batch;
        batch.swap(core.released);
    }
}

// The searcher `require` calls for a host loader: the loader's bytes as a chunk, a message for
// require's "not found" list, or an error for a module that does not load.
int SearchBody(lua_State* L) {
    auto* loader = static_cast<State::Loader*>(lua_touserdata(L, lua_upvalueindex(1)));
    StateCore& core = CoreOf(L);
    size_t size = 0;
    const char* raw = lua_tolstring(L, 1, &size);
    std::string name(raw ? raw : "", size);
    std::optional<std::string> bytes;
    try {
        HostEntry entry(L);
        bytes = (*loader)(name);
    } catch (const std::exception& e) {
        core.pendingError = fmt::format("host loader failed on module '{}': {}", name, e.what());
        return -1;
    }
    if (!bytes) {
        lua_pushfstring(L, "no module '%s' in the host loader", name.c_str());
        return 1;
    }
    std::string chunkName = ChunkName(name);
    if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunkName.c_str(), "t") != LUA_OK) {
        core.pendingError = fmt::format("error loading module '{}' from the host loader:\n\t{}",
                                        name, lua_tostring(L, -1));
        return -1;
    }
    lua_pushstring(L, chunkName.c_str() + 1);
    return 2;
}

int Searcher(lua_State* L) {
    int results = SearchBody(L);
    if (results < 0)
        return RaisePendingError(L);
    return results;
}

}  // namespace

bool RunChunk(StateCore& core, const char* data, size_t size, std::string_view chunkName,
              int results) {
    lua_State* L = core.L;
    int base = lua_gettop(L);
    std::string context = fmt::format("chunk '{}'", chunkName);
    if (core.link->callDepth >= kMaxCallDepth) {
        engine::Log::Error("Lua error in {}: calls nested deeper than {}", context, kMaxCallDepth);
        return false;
    }
    lua_pushcfunction(L, TracebackHandler);
    if (luaL_loadbufferx(L, data, size, ChunkName(chunkName).c_str(), "t") != LUA_OK) {
        LogLuaError(context, lua_tostring(L, -1));
        lua_settop(L, base);
        return false;
    }
    ++core.link->callDepth;
    int status = lua_pcall(L, 0, results, base + 1);
    --core.link->callDepth;
    if (status != LUA_OK) {
        LogLuaError(context, lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_settop(L, base);
        return false;
    }
    lua_remove(L, base + 1);
    return true;
}

bool PushGlobal(StateCore& core, std::string_view name) {
    lua_State* L = core.L;
    int handler = lua_gettop(L) + 1;
    lua_pushcfunction(L, TracebackHandler);
    lua_pushcfunction(L, GetFieldProtected);
    lua_pushglobaltable(L);
    lua_pushlstring(L, name.data(), name.size());
    if (lua_pcall(L, 2, 1, handler) != LUA_OK) {
        LogLuaError(fmt::format("reading global '{}'", name), lua_tostring(L, -1));
        lua_settop(L, handler - 1);
        return false;
    }
    lua_remove(L, handler);
    return true;
}

void SetGlobalFromTop(StateCore& core, std::string_view name) {
    lua_State* L = core.L;
    lua_pushglobaltable(L);
    lua_insert(L, -2);
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace detail

State::State() {
    m_core = new detail::StateCore;
    m_L = lua_newstate(detail::BlockPool::LuaAlloc, &m_core->pool);
    if (!m_L) {
        delete m_core;
        throw std::bad_alloc();
    }
    lua_atpanic(m_L, detail::Panic);
    lua_setwarnf(m_L, detail::Warn, m_core);
    m_core->L = m_L;
    m_core->link = new detail::Link{m_L, m_core, 1, 0, 0};
    *static_cast<detail::StateCore**>(lua_getextraspace(m_L)) = m_core;

    StackGuard guard(m_L, "State::State", 1);
    // The traceback handler lives at the bottom of the main thread's stack, so that calls from
    // the top level need not push one each time.
    lua_pushcfunction(m_L, detail::TracebackHandler);
    luaL_openlibs(m_L);
    lua_pushcfunction(m_L, detail::Print);
    lua_setglobal(m_L, "print");

    // Proxies by identity, weak so that Lua may collect a proxy nothing else references.
    lua_newtable(m_L);
    lua_createtable(m_L, 0, 1);
    lua_pushliteral(m_L, "v");
    lua_setfield(m_L, -2, "__mode");
    lua_setmetatable(m_L, -2);
    m_core->objects = luaL_ref(m_L, LUA_REGISTRYINDEX);
    lua_newtable(m_L);
    m_core->classTables = luaL_ref(m_L, LUA_REGISTRYINDEX);

    detail::InstallGlobals(*m_core);
    detail::RegisterEventClass(*m_core);
    if (s_observer)
        s_observer->StateCreated(*this);
}

State::~State() {
    if (s_observer)
        s_observer->StateClosing(*this);
    detail::StateCore& core = *m_core;
    if (core.link->callDepth > 0) {
        engine::Log::Error("lua::State disposed from inside a call into it");
        std::abort();
    }
#ifndef NDEBUG
    if (core.link->handles > 0) {
        engine::Log::Error(
            "lua::State disposed with {} Lua handle(s) still alive: drop every Ref and Function "
            "before the state",
            core.link->handles);
    }
#endif
    core.link->L = nullptr;  // handles go inert from here on
    lua_close(m_L);          // runs the finalizers, which hand their host references over
    detail::ReleasePending(core);
    detail::Release(core.link);
    delete m_core;
}

void State::AddLoader(Loader loader) {
    StackGuard guard(m_L, "State::AddLoader");
    m_core->loaders.push_back(std::make_unique<Loader>(std::move(loader)));
    lua_getfield(m_L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getfield(m_L, -1, LUA_LOADLIBNAME);
    lua_getfield(m_L, -1, "searchers");
    // After the host loaders added before, ahead of the standard searchers.
    int position = ++m_core->loadersInstalled;
    for (auto i = static_cast<lua_Integer>(lua_rawlen(m_L, -1)); i >= position; --i) {
        lua_rawgeti(m_L, -1, i);
        lua_rawseti(m_L, -2, i + 1);
    }
    lua_pushlightuserdata(m_L, m_core->loaders.back().get());
    lua_pushcclosure(m_L, detail::Searcher, 1);
    lua_rawseti(m_L, -2, position);
    lua_pop(m_L, 3);
}

void State::RegisterModule(std::string_view name, CFunction open, std::string annotations) {
    StackGuard guard(m_L, "State::RegisterModule");
    lua_getfield(m_L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    detail::PushRawFunction(m_L, open);
    lua_setfield(m_L, -2, std::string(name).c_str());
    lua_pop(m_L, 1);
    m_core->modules.push_back({std::string(name), std::move(annotations)});
}

Ref State::Global(std::string_view name) {
    if (!detail::PushGlobal(*m_core, name))
        return {};
    Ref global(m_L, -1);
    lua_pop(m_L, 1);
    return global;
}

void State::Housekeep() {
    detail::ReleasePending(*m_core);
    // Help the collector along only when the scripts have allocated since the last tick: on a
    // quiet heap a forced step finishes a whole cycle every frame, which costs far more than
    // the frame's calls.
    if (m_core->pool.allocations() != m_allocationsAtLastStep) {
        lua_gc(m_L, LUA_GCSTEP, 0);
        m_allocationsAtLastStep = m_core->pool.allocations();
    }
}

void State::CollectGarbage() {
    for (int round = 0; round < 16; ++round) {
        lua_gc(m_L, LUA_GCCOLLECT);
        if (m_core->released.empty())
            break;
        detail::ReleasePending(*m_core);
    }
}

size_t State::pendingReleases() const {
    return m_core->released.size();
}

bool State::IsNull(const Ref& value) {
    lua_State* L = value.state();
    if (!L || !value.valid())
        return true;
    value.Push(L);
    bool isNull = detail::IsNullObject(L, -1);
    lua_pop(L, 1);
    return isNull;
}

}  // namespace lua
