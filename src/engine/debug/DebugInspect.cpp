// What the client reads of the scripts: the stack, the scopes, the values, and evaluations.
#include "engine/debug/DebugServer.h"

#include "engine/debug/SourceMap.h"
#include "engine/lua/State.h"

#include <lauxlib.h>
#include <lua.h>

#include <fmt/format.h>

namespace engine::debug {

namespace {

// An evaluation that runs longer than this many instructions is stopped, so that a typo in
// the console cannot hang the game.
constexpr int kEvaluationSteps = 1000;
// Counted in calls of the hook, one per kEvaluationSteps instructions: 100000 times 1000 lets an
// evaluation run for about 100 million instructions.
constexpr int kMaxEvaluationChecks = 100000;
// References handed out between two resumes; past this they start again from one.
constexpr size_t kMaxContainers = 100000;

// A Lua hook is given no user data, so the count is kept here; EvaluateOnto sets it to zero before
// each run.
int s_evaluationChecks = 0;

// The count stays past the limit once it is reached, so an expression that catches the error with
// pcall gets it again at the next check.
void EvaluationLimit(lua_State* L, lua_Debug*) {
    if (++s_evaluationChecks > kMaxEvaluationChecks)
        luaL_error(L, "the evaluation ran too long");
}

// The object must be a JSON object, which Handle sees to for the arguments. A missing key, a
// fraction such as 2.5 or a number too large for an int gives the fallback.
int IntOf(const rapidjson::Value& object, const char* key, int fallback) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

// The name a module gives the function at the top of L ("dbg.Steps.run"), for frames whose
// caller names none (a call through pcall or from the host); pops the function.
std::string ModuleName(lua_State* L) {
    int function = lua_gettop(L);
    std::string found;
    // Searches the tables in package.loaded, comparing raw so that no __eq metamethod of a script
    // runs. A function that is no direct field of a loaded module gives an empty name.
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_pushnil(L);
    while (found.empty() && lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TTABLE) {
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                if (lua_type(L, -2) == LUA_TSTRING && lua_rawequal(L, -1, function)) {
                    // From the top down the stack holds the field's value, its name, the module
                    // table and the module's name, which is why the module is at -4. Both keys are
                    // known to be strings here, so lua_tostring does not convert them in place,
                    // which would confuse lua_next.
                    found = fmt::format("{}.{}", lua_tostring(L, -4), lua_tostring(L, -2));
                    // Leaving the inner loop early leaves its key and value behind; they go here,
                    // and the module table goes with the pop below, as on the normal way out.
                    lua_pop(L, 2);
                    break;
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    // Drops whatever the search left, and the function with it, so the stack is one lower than on
    // entry.
    lua_settop(L, function - 1);
    if (found.starts_with("_G."))  // a global is named as the scripts name it
        found.erase(0, 3);
    return found;
}

}  // namespace

// The stopped thread comes first, since its frames are the ones the client was shown. With no stop
// it is the state's own thread, and null when there is no state.
lua_State* DebugServer::InspectedThread() const {
    if (m_stopL)
        return m_stopL;
    return m_state ? m_state->get() : nullptr;
}

// A path the breakpoints know for the chunk wins; only without one is it worked out from the
// source root the client gave on attaching.
std::string DebugServer::PathOfSource(const char* source) const {
    std::string known = m_breakpoints.PathOf(ChunkOfSource(source));
    return known.empty() ? PathOfModule(source, m_sourceRoot) : known;
}

void DebugServer::StackTrace(int seq, const Arguments& args) {
    // Only a stopped thread is walked. Without one, or without room on its stack, the answer is an
    // empty list with a total of 0, not a failure.
    lua_State* L = m_stopL && lua_checkstack(m_stopL, 8) ? m_stopL : nullptr;
    int start = IntOf(args, "startFrame", 0);
    int count = IntOf(args, "levels", 0);
    Respond(seq, "stackTrace", [&](Writer& w) {
        w.Key("stackFrames");
        w.StartArray();
        int total = 0;
        lua_Debug ar;
        for (int level = m_stopBase; L && lua_getstack(L, level, &ar); ++level, ++total) {
            // Frames outside the asked range are still counted, so totalFrames covers the whole
            // stack. With startFrame 20 and levels 20, frames 20 to 39 are written; levels 0 means
            // no upper end.
            if (total < start || (count > 0 && total >= start + count))
                continue;
            // The "f" pushes the frame's function, which ModuleName takes off again; without that
            // the stack would grow by one with each frame.
            lua_getinfo(L, "Slnf", &ar);
            bool host = ar.what[0] == 'C';
            std::string name = ModuleName(L);
            if (name.empty()) {
                // Without a module's name, the name the caller used is next, then "main chunk" for
                // a file's top level, and last the place where the function is defined.
                name = ar.name ? ar.name
                       : ar.what[0] == 'm'
                           ? "main chunk"
                           : fmt::format("function <{}:{}>", ar.short_src, ar.linedefined);
            }
            w.StartObject();
            w.Key("id");
            // The id is the Lua level plus one, so that 0 can mean no frame. Scopes and Evaluate
            // take the one off again: level 2 goes out as id 3 and comes back as 2.
            w.Int(level + 1);
            w.Key("name");
            w.String(host ? ("[host] " + name).c_str() : name.c_str());
            w.Key("line");
            w.Int(host ? 0 : ar.currentline);
            w.Key("column");
            w.Int(host ? 0 : 1);
            if (host) {
                w.Key("presentationHint");
                w.String("subtle");
            } else {
                std::string path = PathOfSource(ar.source);
                w.Key("source");
                w.StartObject();
                w.Key("name");
                w.String(std::string(ChunkOfSource(ar.source)).c_str());
                if (!path.empty()) {
                    w.Key("path");
                    w.String(path.c_str());
                }
                w.EndObject();
            }
            w.EndObject();
        }
        w.EndArray();
        w.Key("totalFrames");
        w.Int(total);
    });
}

void DebugServer::Scopes(int seq, const Arguments& args) {
    // A missing frameId gives level -1, which is answered with an empty list of scopes.
    int level = IntOf(args, "frameId", 0) - 1;
    bool valid = m_stopL && level >= 0;
    Respond(seq, "scopes", [&](Writer& w) {
        w.Key("scopes");
        w.StartArray();
        if (valid) {
            const std::pair<const char*, Container::Kind> scopes[] = {
                {"Locals", Container::Kind::Locals},
                {"Upvalues", Container::Kind::Upvalues},
                {"Globals", Container::Kind::Globals}};
            for (const auto& [name, kind] : scopes) {
                w.StartObject();
                w.Key("name");
                w.String(name);
                w.Key("variablesReference");
                // Only the kind and the level are kept here; the values are read when the client
                // opens the scope, so a level that does not exist shows up as an empty list in
                // Variables.
                w.Int(AddContainer({kind, level, {}}));
                w.Key("expensive");
                w.Bool(kind == Container::Kind::Globals);
                w.EndObject();
            }
        }
        w.EndArray();
    });
}

// The reference is the position plus one, because the protocol uses 0 for a value without
// children. The third container gets 3 and is read back from index 2. At the bound the list is
// emptied, and the new container gets 1.
int DebugServer::AddContainer(Container container) {
    if (m_containers.size() >= kMaxContainers)
        m_containers.clear();
    m_containers.push_back(std::move(container));
    return static_cast<int>(m_containers.size());
}

// Expects the value on top of the stack and pops it. Writes into an object the caller has opened;
// valueKey is "value" for a variable and "result" for an evaluation.
void DebugServer::WriteVariable(Writer& w, lua_State* L, const std::string& name,
                                const char* valueKey) {
    ValueInfo info = m_inspector.Describe(L, -1, name);
    // The Ref has to be made before the pop below, while the value is still at -1. The level of 0
    // is not used for this kind.
    int reference = info.isValue ? 0 : AddContainer({Container::Kind::Value, 0, lua::Ref(L, -1)});
    lua_pop(L, 1);
    std::string shown = info.valueType == "string" ? "\"" + info.valueStr + "\"" : info.valueStr;
    w.Key(valueKey);
    // The size is passed along, since a Lua string may hold zero bytes.
    w.String(shown.c_str(), static_cast<rapidjson::SizeType>(shown.size()));
    w.Key("type");
    w.String(info.valueType.c_str());
    w.Key("variablesReference");
    w.Int(reference);
}

void DebugServer::Variables(int seq, const Arguments& args) {
    size_t reference = static_cast<size_t>(IntOf(args, "variablesReference", 0));
    lua_State* L = InspectedThread();
    // A negative reference turns into a huge size_t and is refused by the upper bound. Valid ones
    // run from 1 to the size of the list.
    if (!L || reference == 0 || reference > m_containers.size() || !lua_checkstack(L, 8)) {
        Fail(seq, "variables", "no such variables (the game has run on since)");
        return;
    }
    // Copied: adding the children's references may move the list.
    Container container = m_containers[reference - 1];
    Respond(seq, "variables", [&](Writer& w) {
        w.Key("variables");
        w.StartArray();
        // Every call must find exactly one value on top, which WriteVariable pops, so the loops
        // below leave the stack as they found it.
        auto one = [&](const std::string& name) {  // the value is on top
            w.StartObject();
            w.Key("name");
            w.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            WriteVariable(w, L, name, "value");
            w.EndObject();
        };
        lua_Debug ar;
        switch (container.kind) {
            case Container::Kind::Locals:
                if (lua_getstack(L, container.level, &ar)) {
                    for (int n = 1;; ++n) {
                        const char* name = lua_getlocal(L, &ar, n);
                        if (!name)
                            break;
                        // Names in parentheses are no names from the source; their values were
                        // pushed all the same and must be popped.
                        if (name[0] == '(') {  // the VM's temporaries
                            lua_pop(L, 1);
                            continue;
                        }
                        one(name);
                    }
                }
                break;
            case Container::Kind::Upvalues:
                if (lua_getstack(L, container.level, &ar) && lua_getinfo(L, "f", &ar)) {
                    int function = lua_gettop(L);
                    for (int n = 1;; ++n) {
                        const char* name = lua_getupvalue(L, function, n);
                        if (!name)
                            break;
                        // Upvalues of a C function have an empty name, so they are shown by
                        // number, as "[1]".
                        one(*name ? name : fmt::format("[{}]", n));
                    }
                    lua_pop(L, 1);
                }
                break;
            case Container::Kind::Globals:
            case Container::Kind::Value: {
                if (container.kind == Container::Kind::Globals) {
                    lua_pushglobaltable(L);
                } else {
                    container.value.Push(L);
                }
                // Fields returns its own list of handles, so nothing is being traversed on the Lua
                // stack while the values are pushed and described.
                for (auto& field : m_inspector.Fields(L, -1, true)) {
                    field.value.Push(L);
                    one(field.info.name);
                }
                lua_pop(L, 1);
                break;
            }
        }
        w.EndArray();
    });
}

void DebugServer::Evaluate(int seq, const Arguments& args) {
    auto it = args.FindMember("expression");
    std::string expression =
        it != args.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
    int frame = IntOf(args, "frameId", 0);
    lua_State* L = InspectedThread();
    // With frameId 0 or none the expression sees the globals alone, which works while the game
    // runs; a frame can be used only during a stop.
    if (!L || (frame > 0 && !m_stopL)) {
        Fail(seq, "evaluate", "no Lua state to evaluate in");
        return;
    }
    std::string error;
    // On success exactly one value is left on the stack, and WriteVariable pops it.
    if (!EvaluateOnto(L, frame - 1, expression, &error)) {
        Fail(seq, "evaluate", error);
        return;
    }
    Respond(seq, "evaluate", [&](Writer& w) { WriteVariable(w, L, expression, "result"); });
}

// Runs the expression, or the statement, with the frame's variables in sight. True leaves the one
// result on top of the stack; false sets `error` and puts the stack back to its old height.
bool DebugServer::EvaluateOnto(lua_State* L, int level, const std::string& expression,
                               std::string* error) {
    if (!lua_checkstack(L, 10)) {
        *error = "no room on the Lua stack";
        return false;
    }
    int top = lua_gettop(L);
    // The frame's variables as they are now, in a table that falls back on the globals: what
    // an evaluation assigns to a local stays in that table.
    lua_newtable(L);
    int env = lua_gettop(L);
    lua_Debug ar;
    if (level >= 0 && lua_getstack(L, level, &ar)) {
        lua_getinfo(L, "f", &ar);
        for (int n = 1;; ++n) {
            // The function pushed by lua_getinfo is right above env. Upvalues go in before locals,
            // so a local of the same name replaces them, and a later local replaces an earlier one
            // it shadows.
            const char* name = lua_getupvalue(L, env + 1, n);
            if (!name)
                break;
            if (*name && std::string_view(name) != "_ENV") {
                lua_setfield(L, env, name);
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        for (int n = 1;; ++n) {
            const char* name = lua_getlocal(L, &ar, n);
            if (!name)
                break;
            if (name[0] != '(') {
                lua_setfield(L, env, name);
            } else {
                lua_pop(L, 1);
            }
        }
    }
    // The metatable is set only after the variables are in. Set earlier, its __newindex would have
    // sent each of them to the globals.
    lua_createtable(L, 0, 2);
    lua_pushglobaltable(L);
    lua_setfield(L, -2, "__index");
    lua_pushglobaltable(L);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, env);

    // Tried first as an expression, then as it stands: "x + 1" compiles with the return in front,
    // while "x = 5" does not and runs as a statement. The mode "t" refuses precompiled chunks.
    std::string code = "return " + expression;
    if (luaL_loadbufferx(L, code.data(), code.size(), "=evaluate", "t") != LUA_OK) {
        lua_pop(L, 1);
        if (luaL_loadbufferx(L, expression.data(), expression.size(), "=evaluate", "t") != LUA_OK) {
            *error = lua_tostring(L, -1);
            // The message belongs to the Lua string on the stack, so it is copied into `error`
            // before the stack is cut.
            lua_settop(L, top);
            return false;
        }
    }
    lua_pushvalue(L, env);
    lua_setupvalue(L, -2, 1);  // a main chunk's one upvalue is _ENV

    // The thread has one hook at a time, so the one in place is put aside while the limit runs,
    // and is not called for the evaluated code.
    lua_Hook oldHook = lua_gethook(L);
    int oldMask = lua_gethookmask(L);
    int oldCount = lua_gethookcount(L);
    s_evaluationChecks = 0;
    lua_sethook(L, EvaluationLimit, LUA_MASKCOUNT, kEvaluationSteps);
    m_busy = true;
    // One result is asked for, so a statement yields nil and further results are dropped. Errors
    // come back as a status, so the flag and the hook are restored either way.
    int status = lua_pcall(L, 0, 1, 0);
    m_busy = false;
    lua_sethook(L, oldHook, oldMask, oldCount);
    if (status != LUA_OK) {
        // Null when the error value is neither a string nor a number, for instance a table.
        const char* message = lua_tostring(L, -1);
        *error = message ? message : "the evaluation failed";
        lua_settop(L, top);
        return false;
    }
    lua_replace(L, env);  // the result, where the environment was
    lua_settop(L, env);
    return true;
}

}  // namespace engine::debug
