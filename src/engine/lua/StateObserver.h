#pragma once

struct lua_State;

namespace lua {

class State;

// What a debugger needs to follow the scripts: every state as it is made and before it goes,
// and every Lua error that no script caught, at the point where it was raised (its stack is
// still there to look at). One observer per process, set by the debugger while it is attached;
// with none set, states and errors cost one pointer test more.
class StateObserver {
public:
    virtual ~StateObserver() = default;
    virtual void StateCreated(State& state) = 0;
    virtual void StateClosing(State& state) = 0;
    // Called from the message handler of the host's protected calls, before the traceback is
    // made. It must not raise a Lua error.
    virtual void UncaughtError(lua_State* L, const char* message) = 0;
};

// Null to stop observing. Main thread only.
void SetStateObserver(StateObserver* observer);
StateObserver* CurrentStateObserver();

}  // namespace lua
