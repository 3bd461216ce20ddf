#pragma once

#include "engine/lua/Stack.h"

#include <string_view>

namespace lua {

namespace detail {

struct StateCore;

// Shared by a state and every handle on it. The state clears `L` when it is disposed, so a
// handle that outlives it goes inert instead of touching freed memory. Main thread only.
struct Link {
    lua_State* L;
    StateCore* core;
    int refs;           // the state and every handle
    int handles;        // handles the host holds (callbacks excluded); reported when the state goes
    int callDepth = 0;  // calls from the host into Lua in progress
    // Host code running that Lua called (see HostEntry): never below the truth, above it only
    // after a Lua error ended a raw C function, until the next call into Lua sets it right.
    int entries = 0;
};

inline void Retain(Link* link) {
    if (link)
        ++link->refs;
}
inline void Release(Link* link) {
    if (link && --link->refs == 0)
        delete link;
}
// The link of the state L belongs to (any of its threads).
Link* LinkOf(lua_State* L);

}  // namespace detail

// A registry reference: keeps one Lua value alive for the host. A Ref must be dropped before
// its state is disposed (debug builds report those still alive then); one that outlives its
// state reads as empty and pushes nil. Callback Refs are exempt from the report: they live in
// host objects that may outlast the state, and are dropped with it.
class Ref {
public:
    Ref() = default;
    // The value at `index` of L's stack (nil gives an empty Ref).
    Ref(lua_State* L, int index);
    static Ref Callback(lua_State* L, int index);

    Ref(const Ref& other);
    Ref(Ref&& other) noexcept;
    Ref& operator=(const Ref& other);
    Ref& operator=(Ref&& other) noexcept;
    ~Ref();

    // Holds a value (not nil) of a state that still exists.
    bool valid() const { return m_ref > 0 && m_link && m_link->L; }
    explicit operator bool() const { return valid(); }
    Type type() const;
    void Reset();

    // The main thread of the state, or null once it is disposed.
    lua_State* state() const { return m_link ? m_link->L : nullptr; }
    detail::Link* link() const { return m_link; }
    int registryIndex() const { return m_ref; }

    // Pushes the value (nil when empty) on L, which must be a thread of the same state.
    void Push(lua_State* L) const;
    bool RawEquals(lua_State* L, int index) const;
    bool RawEquals(const Ref& other) const;

    // Field access through the metatable (so inherited methods are found), as protected
    // calls: an error in a metamethod is logged and gives the empty result. Defined in
    // Convert.h.
    template <typename T>
    T Get(std::string_view key) const;
    template <typename T>
    bool Set(std::string_view key, const T& value) const;
    // The value itself as T; throws ConversionError. Defined in Convert.h.
    template <typename T>
    T As() const;

private:
    Ref(lua_State* L, int index, bool counted);
    void Take(detail::Link* link, int ref, bool counted);

    detail::Link* m_link = nullptr;
    int m_ref = 0;  // 0: no value
    bool m_counted = false;
};

namespace detail {
// Pushes table[key] on the main thread (nil on error, which is logged); the caller pops it.
// Returns the main thread, or null when the state is gone.
lua_State* PushField(const Ref& table, std::string_view key);
// Sets table[key] to the value on top of the main thread's stack and pops it.
bool SetFieldFromTop(const Ref& table, std::string_view key);
}  // namespace detail

}  // namespace lua
