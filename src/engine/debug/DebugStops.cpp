// The line hook, breakpoints, steps and the loop that serves the client while the scripts are
// stopped.
#include "engine/debug/DebugServer.h"

#include "engine/lua/State.h"

#include <lauxlib.h>
#include <lua.h>

#include <cstring>

namespace engine::debug {

namespace {

constexpr int kStoppedWaitMs = 250;

int Depth(lua_State* L) {
    lua_Debug ar;
    int level = 0;
    while (lua_getstack(L, level, &ar))
        ++level;
    return level;
}

}  // namespace

void DebugServer::LineHook(lua_State* L, lua_Debug* ar) {
    if (s_active && !s_active->m_busy && ar->event == LUA_HOOKLINE)
        s_active->OnLine(L, ar);
}

void DebugServer::OnLine(lua_State* L, lua_Debug* ar) {
    if (m_pause) {
        Stop(L, 0, "pause", {});
        return;
    }
    if (m_step != Step::None) {
        bool stop = m_step == Step::In;
        if (!stop && L == m_stepL) {
            int depth = Depth(L);
            stop = m_step == Step::Over ? depth <= m_stepDepth : depth < m_stepDepth;
        }
        if (stop) {
            Stop(L, 0, "step", {});
            return;
        }
    }
    if (!m_breakpoints.empty() && BreakpointHit(L, ar))
        Stop(L, 0, "breakpoint", {});
}

bool DebugServer::BreakpointHit(lua_State* L, lua_Debug* ar) {
    if (!lua_getinfo(L, "S", ar) || !ar->source)
        return false;
    const Breakpoints::Point* point = m_breakpoints.Find(ar->source, ar->currentline);
    if (!point)
        return false;
    if (point->condition.empty())
        return true;
    // A condition that fails to run stops too, and says why: a typo should not hide the stop.
    std::string condition = point->condition;
    std::string error;
    bool hit;
    if (EvaluateOnto(L, 0, condition, &error)) {
        hit = lua_toboolean(L, -1);
        lua_pop(L, 1);
    } else {
        engine::Log::Warning("debug adapter: the breakpoint condition '{}' failed: {}", condition,
                             error);
        hit = true;
    }
    return hit;
}

void DebugServer::UncaughtError(lua_State* L, const char* message) {
    if (!m_attached || m_busy || m_stopped || !m_stopOnErrors)
        return;
    m_busy = true;
    luaL_traceback(L, L, message, 1);
    m_exceptionTrace = lua_tostring(L, -1);
    lua_pop(L, 1);
    m_busy = false;
    m_exceptionMessage = message;
    Stop(L, 1, "exception", message);
}

void DebugServer::Stop(lua_State* L, int base, const char* reason, const std::string& text) {
    if (!m_attached || m_stopped)
        return;
    m_stopped = true;
    m_stopL = L;
    m_stopBase = base;
    m_step = Step::None;
    m_pause = false;
    SendEvent("stopped", [&](Writer& w) {
        w.Key("reason");
        w.String(reason);
        w.Key("threadId");
        w.Int(1);
        w.Key("allThreadsStopped");
        w.Bool(true);
        if (!text.empty()) {
            w.Key("text");
            w.String(text.c_str());
        }
    });
    while (m_stopped) {
        if (auto message = m_channel.Receive(kStoppedWaitMs))
            Handle(*message);
        if (m_channel.TakeLost())
            ClientGone();
    }
    m_containers.clear();
    m_stopL = nullptr;
    UpdateHook();
}

void DebugServer::Resume(Step step) {
    if (!m_stopped)
        return;
    m_step = step;
    m_stepL = m_stopL;
    m_stepDepth = Depth(m_stopL) - m_stopBase;
    m_stopped = false;
    // A step that starts in a coroutine follows it there. The hook stays on the coroutine (it
    // may be gone by the time the step ends, so it is never touched again); with nothing asked
    // for, it returns at its first test.
    if (step != Step::None && m_stopL && m_state && m_stopL != m_state->get())
        lua_sethook(m_stopL, LineHook, LUA_MASKLINE, 0);
}

void DebugServer::UpdateHook() {
    if (!m_state)
        return;
    bool wanted = s_active == this && m_attached &&
                  (!m_breakpoints.empty() || m_step != Step::None || m_pause);
    if (wanted != m_hooked)
        lua_sethook(m_state->get(), wanted ? LineHook : nullptr, wanted ? LUA_MASKLINE : 0, 0);
    m_hooked = wanted;
}

}  // namespace engine::debug
