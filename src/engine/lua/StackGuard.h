#pragma once

#include "engine/lua/Stack.h"

#include <exception>

namespace lua {

// Checks in debug builds that a scope leaves the Lua stack as it found it, give or take the
// `delta` values it means to leave. An unbalanced stack is logged and stops the program: it is
// a bug in the binding code, and one that would otherwise show up far from its cause.
class StackGuard {
public:
#ifdef NDEBUG
    explicit StackGuard(lua_State*, const char* = "", int = 0) {}
#else
    explicit StackGuard(lua_State* L, const char* where = "", int delta = 0)
        : m_L(L),
          m_where(where),
          m_expected(stack::Top(L) + delta),
          m_exceptions(std::uncaught_exceptions()) {}
    ~StackGuard() {
        // A scope left by an exception owes no balance: whoever catches it resets the stack.
        if (std::uncaught_exceptions() > m_exceptions)
            return;
        if (int top = stack::Top(m_L); top != m_expected)
            Unbalanced(top);
    }
#endif
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
#ifndef NDEBUG
    void Unbalanced(int top) const;
    lua_State* m_L;
    const char* m_where;
    int m_expected;
    int m_exceptions;
#endif
};

}  // namespace lua
