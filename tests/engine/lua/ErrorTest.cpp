// Errors across the boundary: Lua errors never reach C++, C++ exceptions become Lua errors only
// after the C++ frame is gone, and runaway recursion stops with an error instead of a crash.
#include "LuaTest.h"

#include <stdexcept>
#include <string>

namespace {

using engine::LogType;

// Counts live instances, to see that a failing bound call destroyed its locals.
struct Tracked {
    static inline int live = 0;
    Tracked() { ++live; }
    Tracked(const Tracked&) { ++live; }
    ~Tracked() { --live; }
};

struct Host {
    int value = 0;
    void SetValue(int v) { value = v; }
};

class ErrorTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        Tracked::live = 0;
        state()
            .Class<Host>("Host")
            .Constructor<>()
            .Method("SetValue", &Host::SetValue, {"value"})
            .Property("value", [](const Host& h) { return h.value; })
            .Static("Throw",
                    [](const std::string& what) {
                        Tracked tracked;
                        std::string local(64, 'x');  // heap memory: a skipped destructor leaks it
                        if (what == "lua")
                            throw lua::Error("exactly this");
                        if (what == "int")
                            throw 42;
                        throw std::runtime_error(what + " " + local.substr(0, 1));
                    })
            .Static("Call", [](lua::Function<void()> f) {
                Tracked tracked;
                return f.Call().ok;
            });
    }
};

TEST_F(ErrorTest, AScriptErrorInACallbackIsLoggedOnceWithItsTraceback) {
    Run(R"lua(
        function LuaUpdate(dt)
            if dt > 1 then error("frame too long") end
            updated = dt
        end
    )lua");
    lua::Function<void(double)> update(state(), "LuaUpdate");
    EXPECT_FALSE(update.Call(2.0).ok);
    ASSERT_EQ(CountLog(LogType::Error, "frame too long"), 1);
    const auto& entry = log().back();
    EXPECT_NE(entry.message.find("'LuaUpdate'"), std::string::npos) << entry.message;
    EXPECT_NE(entry.message.find("test:3: frame too long"), std::string::npos) << entry.message;
    EXPECT_NE(entry.stackTrace.find("stack traceback:"), std::string::npos) << entry.stackTrace;
    EXPECT_NE(entry.stackTrace.find("LuaUpdate"), std::string::npos) << entry.stackTrace;

    update(0.5);  // the host goes on, and so does the state
    EXPECT_EQ(Eval<double>("updated"), 0.5);
    EXPECT_EQ(CountLog(LogType::Error), 1);
}

TEST_F(ErrorTest, ErrorValuesThatAreNotTextAreDescribed) {
    for (auto [code, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"error({})", "(error object is a table value)"},
             {"error(setmetatable({}, {__tostring = function() return 'custom' end}))", "custom"},
             {"error(nil)", "(error object is a nil value)"},
         }) {
        EXPECT_FALSE(state().Run(code, "bad"));
        EXPECT_NE(LastLogMessage().find(message), std::string::npos)
            << code << " → " << LastLogMessage();
    }
}

TEST_F(ErrorTest, ExceptionsBecomeLuaErrorsAfterTheBoundCallsLocalsAreGone) {
    for (auto [code, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Host.Throw('boom')", "test:2: Host.Throw: boom x"},
             {"Host.Throw('lua')", "test:2: exactly this"},
             {"Host.Throw('int')", "Host.Throw: unknown C++ exception"},
         }) {
        EXPECT_NE(ErrorOf(code).find(message), std::string::npos) << code << " → " << ErrorOf(code);
        EXPECT_EQ(Tracked::live, 0) << code;
    }
    // Not caught in Lua either: the chunk fails, the error is logged, nothing leaks.
    EXPECT_FALSE(state().Run("Host.Throw('again')", "chunk"));
    EXPECT_NE(LastLogMessage().find("Host.Throw: again x"), std::string::npos);
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ErrorTest, ABoundCallThatCallsBackIntoAFailingScriptCarriesOn) {
    Run("result = Host.Call(function() error('inner') end)");
    EXPECT_FALSE(Eval<bool>("result"));
    EXPECT_EQ(CountLog(LogType::Error, "inner"), 1);
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ErrorTest, BadArgumentsNameTheFunctionTheArgumentAndTheType) {
    for (auto [code, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Host():SetValue('x')",
              "bad argument #1 to 'Host:SetValue' (integer expected, got string)"},
             {"Host.SetValue(5, 1)", "bad self to 'Host:SetValue' (Host expected, got number)"},
             {"Host.SetValue({}, 1)", "bad self to 'Host:SetValue' (Host expected, got table)"},
             {"Host.Call(5)", "bad argument #1 to 'Host.Call' (function expected, got number)"},
             {"local s = io.stdout; Host.SetValue(s, 1)", "(Host expected, got FILE*)"},
         }) {
        EXPECT_NE(ErrorOf(code).find(message), std::string::npos) << code << " → " << ErrorOf(code);
    }
}

TEST_F(ErrorTest, RunawayRecursionInAScriptIsALuaError) {
    EXPECT_FALSE(state().Run("local function f() return 1 + f() end return f()", "deep"));
    EXPECT_NE(LastLogMessage().find("stack overflow"), std::string::npos) << LastLogMessage();
    EXPECT_EQ(Eval<int>("1 + 1"), 2);
}

TEST_F(ErrorTest, RunawayRecursionThroughTheHostStopsAtTheCallDepthLimit) {
    Run(R"lua(
        depth = 0
        function again()
            depth = depth + 1
            Host.Call(again)
        end
        again()
    )lua");
    EXPECT_EQ(CountLog(LogType::Error, "nested deeper than"), 1);
    EXPECT_LE(Eval<int>("depth"), 101);
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(Eval<int>("1 + 1"), 2);
}

#ifndef NDEBUG
TEST_F(ErrorTest, TheStackGuardCatchesAnUnbalancedScope) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lua_State* L = state().get();
    EXPECT_DEATH(
        {
            lua::StackGuard guard(L, "leaky scope");
            lua::stack::PushNil(L);
        },
        "");
    {
        lua::StackGuard balanced(L, "pushes one", 1);
        lua::stack::PushNil(L);
    }
    lua::stack::Pop(L, 1);
}
#endif

}  // namespace
