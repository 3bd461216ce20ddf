#pragma once

#include "engine/debug/Breakpoints.h"
#include "engine/debug/DapChannel.h"
#include "engine/debug/ValueInspector.h"
#include "engine/lua/Ref.h"
#include "engine/lua/StateObserver.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <string>
#include <vector>

struct lua_Debug;

namespace engine::debug {

// A Debug Adapter Protocol server for the game's scripts, on the loopback address. An editor
// attaches with the run's token (evaluate runs any Lua, so nobody else may); it can then set
// line breakpoints (with conditions) by source file, pause, step, read the stack, the scopes
// and the values, evaluate in a frame, and it gets the engine log as output and a stop on
// every Lua error no script caught.
//
// Everything runs on the main thread. Between frames Poll serves what has arrived; while the
// scripts are stopped, the hook serves the socket itself, so the frame loop and game time wait.
// Lua's line hook is installed only while a breakpoint, a step or a pause is asked for: an
// attached debugger with nothing set costs the scripts nothing.
class DebugServer : public lua::StateObserver {
public:
    DebugServer(std::string token, size_t maxMessageBytes);
    ~DebugServer() override;
    DebugServer(const DebugServer&) = delete;
    DebugServer& operator=(const DebugServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port) and starts following the Lua states.
    bool Start(int port, std::string& error);
    int port() const { return m_channel.port(); }
    const std::string& token() const { return m_token; }

    // Serves the socket until a client has attached with the token and ended its
    // configuration (its breakpoints are set before the first script line runs).
    void WaitForClient();
    // Serves the requests that have arrived; the player calls it between frames.
    void Poll();
    bool attached() const { return m_attached; }

    void StateCreated(lua::State& state) override;
    void StateClosing(lua::State& state) override;
    void UncaughtError(lua_State* L, const char* message) override;

private:
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
    using Body = std::function<void(Writer&)>;
    using Arguments = rapidjson::Value;

    enum class Step { None, In, Over, Out };
    // What a variablesReference names, while the scripts are stopped.
    struct Container {
        enum class Kind { Locals, Upvalues, Globals, Value } kind;
        int level = 0;
        lua::Ref value;
    };

    // --- the protocol (DebugServer.cpp)
    void Handle(const std::string& body);
    void Dispatch(const std::string& command, int seq, const Arguments& arguments);
    void Respond(int seq, const std::string& command, const Body& body = {});
    void Fail(int seq, const std::string& command, const std::string& message);
    void SendEvent(const char* event, const Body& body = {});
    void SendMessage(const Body& fields);
    void Attach(int seq, const std::string& command, const Arguments& arguments);
    void SetBreakpoints(int seq, const Arguments& arguments);
    void ClientGone();
    void OnLog(int type, const std::string& message, const std::string& stackTrace);

    // --- hooks, stops and steps (DebugStops.cpp)
    static void LineHook(lua_State* L, lua_Debug* ar);
    void OnLine(lua_State* L, lua_Debug* ar);
    bool BreakpointHit(lua_State* L, lua_Debug* ar);
    void Stop(lua_State* L, int base, const char* reason, const std::string& text);
    void Resume(Step step);
    void UpdateHook();

    // --- what the client reads while stopped (DebugInspect.cpp)
    void StackTrace(int seq, const Arguments& arguments);
    void Scopes(int seq, const Arguments& arguments);
    void Variables(int seq, const Arguments& arguments);
    void Evaluate(int seq, const Arguments& arguments);
    // Evaluates `expression` in the frame at `level` of L (-1: the globals); true with the
    // result on top of L's stack, false with the message in `error`.
    bool EvaluateOnto(lua_State* L, int level, const std::string& expression, std::string* error);
    // Writes one variable for the value on top of L's stack and pops it.
    void WriteVariable(Writer& w, lua_State* L, const std::string& name, const char* valueKey);
    int AddContainer(Container container);
    std::string PathOfSource(const char* source) const;
    lua_State* InspectedThread() const;

    // The one server the hook reaches (Lua hooks carry no context).
    inline static DebugServer* s_active = nullptr;

    std::string m_token;
    DapChannel m_channel;
    ValueInspector m_inspector;
    lua::State* m_state = nullptr;
    int m_logToken = 0;
    int m_seq = 0;

    bool m_attached = false;
    bool m_configured = false;
    bool m_stopOnErrors = true;
    std::string m_sourceRoot;
    Breakpoints m_breakpoints;

    bool m_stopped = false;
    bool m_busy = false;  // running the debugger's own Lua: no hook, no stop
    bool m_pause = false;
    lua_State* m_stopL = nullptr;
    int m_stopBase = 0;  // levels of L above the scripts' frames (the message handler's)
    std::string m_exceptionMessage;
    std::string m_exceptionTrace;
    Step m_step = Step::None;
    lua_State* m_stepL = nullptr;
    int m_stepDepth = 0;
    bool m_hooked = false;  // the line hook is set on the state's main thread
    std::vector<Container> m_containers;
};

}  // namespace engine::debug
