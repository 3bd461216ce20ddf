#pragma once

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/Convert.h"
#include "engine/lua/Ref.h"
#include "engine/lua/Result.h"
#include "engine/lua/Stack.h"
#include "engine/lua/StateCore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lua {

namespace detail {
// Loads and runs a chunk under pcall with a traceback; on success its `results` values are on
// top of the main thread's stack. Errors are logged.
bool RunChunk(StateCore& core, const char* data, size_t size, std::string_view chunkName,
              int results);
// Pushes the global `name` (through _G's metatable, protected); false (nothing pushed) on error.
bool PushGlobal(StateCore& core, std::string_view name);
void SetGlobalFromTop(StateCore& core, std::string_view name);
}  // namespace detail

// One Lua virtual machine with the standard libraries, owned by the host on the main thread.
// Handles (Ref, Function) must be dropped before the state is disposed.
class State {
public:
    // Returns a module's bytes (source text) for `require`, or nothing to let `require` go on.
    using Loader = std::function<std::optional<std::string>(const std::string& moduleName)>;

    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    lua_State* get() const { return m_L; }
    detail::StateCore& core() const { return *m_core; }

    // Runs a chunk of source text (also given as bytes) under `chunkName`. Errors, at load or
    // run time, are logged with their traceback and give a failed result. Precompiled chunks
    // are refused: they can crash the VM.
    template <typename R = void>
    Result<R> Run(std::string_view code, std::string_view chunkName = "chunk") {
        return RunChunk<R>(code.data(), code.size(), chunkName);
    }
    template <typename R = void>
    Result<R> Run(std::span<const uint8_t> bytes, std::string_view chunkName) {
        return RunChunk<R>(reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName);
    }

    // `require` consults the loaders, in the order they were added, before its standard
    // searchers.
    void AddLoader(Loader loader);
    // A built-in module that `require(name)` opens with `open` (its result is the module).
    // `annotations` is written into the API stubs as the module's file.
    void RegisterModule(std::string_view name, CFunction open, std::string annotations = {});

    // Registers a host class under its script name ("Plinth.SDKManager" lives in the global
    // table Plinth). Engine objects always travel as engine::Ref; `ownership` says how plain
    // classes do.
    template <typename T>
    ClassBuilder<T> Class(std::string_view name, Ownership ownership = Ownership::Shared) {
        auto& info = detail::DefineClass(*m_core, name, detail::KeyOf<T>(), typeid(T),
                                         detail::HooksOf<T>(ownership, true));
        return ClassBuilder<T>(*m_core, info);
    }
    // More members for a registered class, from another registration function (extension
    // methods): state.Extend<Transform>().Method("SetLocalPosX", &SetLocalPosX).
    template <typename T>
    ClassBuilder<T> Extend() {
        return ClassBuilder<T>(*m_core,
                               detail::FindClassInfo(*m_core, detail::KeyOf<T>(), typeid(T)));
    }
    EnumBuilder Enum(std::string_view name);

    template <typename T>
    bool SetGlobal(std::string_view name, const T& value) {
        try {
            Convert<std::decay_t<const T&>>::Push(m_L, value);
        } catch (const ConversionError&) {
            return false;
        }
        detail::SetGlobalFromTop(*m_core, name);
        return true;
    }
    // The global as T; T{} when it is missing or of another kind.
    template <typename T>
    T GetGlobal(std::string_view name) {
        if (!detail::PushGlobal(*m_core, name))
            return T{};
        detail::TopRestorer restore(m_L, stack::Top(m_L) - 1);
        try {
            return Convert<T>::Get(m_L, -1);
        } catch (const ConversionError&) {
            return T{};
        }
    }
    Ref Global(std::string_view name);

    // Per-frame housekeeping: releases the host references of proxies Lua collected since the
    // last tick, then runs an incremental collection step. Inline: a frame whose scripts
    // neither allocated nor let go of a host object costs two comparisons.
    void Tick() {
        if (!m_core->released.empty() || m_core->pool.allocations() != m_allocationsAtLastStep)
            Housekeep();
    }
    // A full collection of host objects, for teardown: collects until no collected proxy is
    // left to release (releasing one may free more).
    void CollectGarbage();
    // Host references waiting for the next Tick.
    size_t pendingReleases() const;
    // True while a call from the host into Lua is under way: the state may not go now.
    bool calling() const { return m_core->link->callDepth > 0; }

    // Nil, or a host object whose engine object has been destroyed.
    static bool IsNull(const Ref& value);

private:
    void Housekeep();

    template <typename R>
    Result<R> RunChunk(const char* data, size_t size, std::string_view chunkName) {
        constexpr int results = std::is_void_v<R> ? 0 : 1;
        if (!detail::RunChunk(*m_core, data, size, chunkName, results))
            return {};
        if constexpr (std::is_void_v<R>) {
            return {true};
        } else {
            detail::TopRestorer restore(m_L, stack::Top(m_L) - 1);
            try {
                return {true, Convert<R>::Get(m_L, -1)};
            } catch (const ConversionError&) {
                return {};
            }
        }
    }

    detail::StateCore* m_core;
    lua_State* m_L;
    uint64_t m_allocationsAtLastStep = 0;  // the allocator's count after Tick's last step
};

// The members of a registered enumeration (State::Enum), name and value in the order they were
// registered, found by the enumeration's script table or by its registered name
// ("Quandrel.Channels"); null for any other value.
const std::vector<std::pair<std::string, int64_t>>* FindEnumMembers(const Ref& enumeration);

}  // namespace lua
