// Calls from the host into Lua, made from every place the host can be. At its top level the
// state's resident traceback handler serves; inside host code that Lua called, index 1 belongs
// to a frame of Lua's and the call must bring its own handler. Either way an error keeps its
// own message and traceback, and the stack is left as it was found.
#include "LuaTest.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using engine::LogType;

struct Probe {};

class HostCallTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        state()
            .Class<Probe>("Probe")
            .Constructor<>()
            .Static("Call", [this](lua::Function<int()> f) { return Call(f); })
            .Property("called", [this](const Probe&) { return CallGlobal(); })
            .Static("Later",
                    [this] { return std::function<bool()>([this] { return CallGlobal(); }); })
            .Static("Raw", &CallFirstArgument);
        state().AddLoader([this](const std::string& name) -> std::optional<std::string> {
            if (name != "probed")
                return std::nullopt;
            CallGlobal();
            return "return true";
        });
        m_sink = engine::Log::Subscribe([this](const engine::LogEntry& entry) {
            if (std::string_view(entry.message).ends_with("probe"))
                CallGlobal();
        });
    }
    void TearDown() override {
        engine::Log::Unsubscribe(m_sink);
        LuaTest::TearDown();
    }

    // Calls f, counting a call that leaves the stack otherwise than it found it.
    bool Call(const lua::Function<int()>& f) {
        lua_State* L = state().get();
        const int top = lua::stack::Top(L);
        bool ok = f.Call().ok;
        if (lua::stack::Top(L) != top)
            ++unbalanced;
        return ok;
    }
    bool CallGlobal() { return Call(lua::Function<int()>(state(), "f")); }

    // A raw C function, as a class may register one: it calls the function it is given.
    static int CallFirstArgument(lua_State* L) {
        lua::Function<int()>::Wrap(lua::Ref(L, 1)).Call();
        return 0;
    }

    const engine::LogEntry* LastError() const {
        for (auto it = log().rbegin(); it != log().rend(); ++it) {
            if (it->type == LogType::Error)
                return &*it;
        }
        return nullptr;
    }

    int unbalanced = 0;

private:
    int m_sink = 0;
};

TEST_F(HostCallTest, CallsFromAnyPlaceKeepTheirTracebackAndTheStack) {
    lua_State* L = state().get();
    const std::pair<const char*, std::function<void()>> places[] = {
        {"a bound function", [&] { Run("Probe.Call(f)"); }},
        {"a callback's bound function",
         [&] { Run("Probe.Call(function() Probe.Call(f) return 0 end)"); }},
        {"a property", [&] { Run("local _ = Probe().called"); }},
        {"a host callback", [&] { Run("Probe.Later()()"); }},
        {"a raw C function", [&] { Run("Probe.Raw(f)"); }},
        {"a module loader", [&] { Run("package.loaded.probed = nil; require 'probed'"); }},
        {"a log line of print", [&] { Run("print('probe')"); }},
        {"a log line of warn", [&] { Run("warn('probe')"); }},
        {"a coroutine", [&] { Run("coroutine.wrap(function() Probe.Call(f) end)()"); }},
        // At call depth 0: Lua runs without the host having called it.
        {"a finaliser",
         [&] {
             Run("setmetatable({}, {__gc = function() Probe.Call(f) end})");
             state().CollectGarbage();
         }},
        {"a metamethod",
         [&] {
             Run("probe = setmetatable({}, {__index = function() Probe.Call(f) return 1 end})");
             EXPECT_EQ(state().Global("probe").Get<int>("x"), 1);
         }},
        {"the host holding a value of its own",
         [&] {
             lua::stack::PushNil(L);
             CallGlobal();
             EXPECT_EQ(lua::stack::Top(L), 2);
             lua::stack::Pop(L, 1);
         }},
        // A raw C function that a Lua error ends leaves the count of host code running high;
        // the next call from the top level must not take that for being inside Lua.
        {"the host after a raw C function failed",
         [&] {
             ++state().Global("f").link()->entries;
             CallGlobal();
             EXPECT_EQ(state().Global("f").link()->entries, 0);
         }},
    };
    const std::pair<const char*, const char*> callees[] = {
        {"function() return 5 end", nullptr},
        {"function() error('boom') end", "test:1: boom"},
        {"function() return 'text' end", "bad result: integer expected, got string"},
    };
    for (const auto& [where, call] : places) {
        for (const auto& [callee, error] : callees) {
            SCOPED_TRACE(std::string(where) + ", f = " + callee);
            Run(std::string("f = ") + callee);
            const int errors = CountLog(LogType::Error);
            call();
            StepFrames();  // delivers what a log subscriber logged
            EXPECT_EQ(lua::stack::Top(L), 1) << "the resident handler alone, as at rest";
            EXPECT_EQ(CountLog(LogType::Error), errors + (error ? 1 : 0));
            if (!error || !LastError())
                continue;
            EXPECT_NE(LastError()->message.find(error), std::string::npos) << LastError()->message;
            if (std::string_view(error).starts_with("test:")) {
                EXPECT_NE(LastError()->stackTrace.find("stack traceback:"), std::string::npos)
                    << LastError()->stackTrace;
            }
        }
    }
    EXPECT_EQ(unbalanced, 0);
}

}  // namespace
