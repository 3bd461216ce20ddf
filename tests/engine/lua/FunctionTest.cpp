// Typed handles on Lua functions, and callbacks in both directions.
#include "LuaTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::LogType;

// Checks calls that cross between host and Lua in both directions. Button carries each kind:
// onClick is a std::function that scripts assign as a field, formatter is a typed handle passed in
// through SetFormatter, and Doubler gives a host lambda to the script. The tests call through them
// from the host, from scripts, from inside a coroutine and after the state is gone.
struct Button {
    std::function<void(int)> onClick;
    lua::Function<std::string(std::string)> formatter;
    std::function<int(int)> Doubler() const {
        return [](int x) { return 2 * x; };
    }
};

class FunctionTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        state()
            .Class<Button>("Button")
            .Constructor<>()
            .Field("onClick", &Button::onClick)
            .Method("SetFormatter",
                    [](Button& b, lua::Function<std::string(std::string)> f) {
                        // Keeping the handle in the button lets the host call the script's
                        // function after SetFormatter has returned.
                        b.formatter = std::move(f);
                    })
            .Method("Doubler", &Button::Doubler);
    }
};

TEST_F(FunctionTest, HandlesOnGlobalsAndOnInstanceMethods) {
    Run(R"lua(
        function Add(a, b) return a + b end
        NotAFunction = 5
        local Class = {}
        Class.__index = Class
        function Class:Describe(suffix) return self.name .. suffix end
        instance = setmetatable({name = "box"}, Class)
    )lua");
    lua::Function<int(int, int)> add(state(), "Add");
    ASSERT_TRUE(add);
    EXPECT_EQ(add(2, 3), 5);

    lua::Ref instance = state().Global("instance");
    // Describe lives in Class, not in the instance itself. The handle binds no receiver, so the
    // instance goes in as the first argument, as Lua's colon call would pass it.
    lua::Function<std::string(lua::Ref, std::string)> describe(instance, "Describe");
    ASSERT_TRUE(describe) << "found through the metatable, as a script would";
    EXPECT_EQ(describe(instance, "!"), "box!");
    EXPECT_EQ(instance.Get<std::string>("name"), "box");
    EXPECT_TRUE(instance.Set("name", std::string("crate")));
    EXPECT_EQ(describe(instance, "?"), "crate?");

    // A global that holds a non-function and one that does not exist end alike: the handle tests
    // false, Call reports failure instead of throwing, and the log names the global.
    for (const char* name : {"NotAFunction", "Undefined"}) {
        lua::Function<void()> empty(state(), name);
        EXPECT_FALSE(empty) << name;
        EXPECT_FALSE(empty.Call().ok);
        EXPECT_NE(LastLogMessage().find(std::string("'") + name + "' is not defined"),
                  std::string::npos);
    }
    EXPECT_FALSE(lua::Function<void()>(instance, "Missing"));
}

TEST_F(FunctionTest, AResultOfTheWrongTypeIsAFailedCall) {
    Run("function Name() return {} end");
    lua::Function<std::string()> name(state(), "Name");
    // The Lua function itself runs without error; it is turning its table into a string that
    // fails. The value is then an empty string, so only `ok` tells this from a script that
    // returned "".
    auto result = name.Call();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.value, "");
    EXPECT_NE(LastLogMessage().find("bad result: string expected, got table"), std::string::npos)
        << LastLogMessage();
}

TEST_F(FunctionTest, ScriptFunctionsBecomeHostCallbacksAndBack) {
    auto button = std::make_shared<Button>();
    state().SetGlobal("button", button);
    Run(R"lua(
        clicks = {}
        button.onClick = function(n) clicks[#clicks + 1] = n end
        button:SetFormatter(function(s) return "<" .. s .. ">" end)
        local double = button:Doubler()
        assert(double(21) == 42)
        assert(type(button.onClick) == "function")
    )lua");
    ASSERT_TRUE(button->onClick);
    button->onClick(7);
    button->onClick(8);
    EXPECT_EQ(Eval<std::vector<int>>("clicks"), (std::vector<int>{7, 8}));
    EXPECT_EQ(button->formatter("x"), "<x>");
    Run("button.onClick(9)");  // the host callback, handed back to Lua, calls the script again
    // Two clicks from the host and one from the script: 7, 8 and 9.
    EXPECT_EQ(Eval<int>("#clicks"), 3);
}

TEST_F(FunctionTest, CallbacksWorkFromInsideCoroutines) {
    auto button = std::make_shared<Button>();
    state().SetGlobal("button", button);
    // The first resume records 1 and yields 8, the double of 4. The second carries on after the
    // yield, records 2 and ends in the error, which resume returns as a false status with the
    // message.
    Run(R"lua(
        clicks = {}
        button.onClick = function(n) clicks[#clicks + 1] = n end
        local co = coroutine.create(function()
            button.onClick(1)                      -- host function → host → Lua, in a coroutine
            coroutine.yield(button:Doubler()(4))
            button.onClick(2)
            error("inside")
        end)
        local ok, value = coroutine.resume(co)
        assert(ok and value == 8)
        ok, value = coroutine.resume(co)
        assert(not ok and value:find("inside"))
    )lua");
    EXPECT_EQ(Eval<std::vector<int>>("clicks"), (std::vector<int>{1, 2}));
}

TEST_F(FunctionTest, CallbacksAreDroppedWithTheState) {
    auto button = std::make_shared<Button>();
    state().SetGlobal("button", button);
    Run("button.onClick = function() error('never') end; button:SetFormatter(tostring)");
    // Only Lua's reference goes here; the local shared_ptr keeps the button and its two callbacks
    // alive past the state.
    Run("button = nil");
    state().CollectGarbage();
    DisposeState();
    size_t entries = log().size();
    button->onClick(1);  // inert: no call, no crash, nothing logged
    // With its state gone the handle calls nothing and gives back a default-constructed string.
    EXPECT_EQ(button->formatter("x"), "");
    EXPECT_FALSE(button->formatter);
    EXPECT_EQ(log().size(), entries) << "callbacks are not handles the host must drop";
}

#ifndef NDEBUG
TEST_F(FunctionTest, HandlesLeftAliveWhenTheStateIsDisposedAreReported) {
    Run("function F() end");
    lua::Function<void()> kept(state(), "F");
    // Any Ref counts as a handle, not just a function. This one and `kept` make up the 2 in the
    // message, so both have to be in scope when the state is disposed.
    lua::Ref table = state().Global("string");
    DisposeState();
    EXPECT_EQ(CountLog(LogType::Error, "disposed with 2 Lua handle(s) still alive"), 1);
    EXPECT_FALSE(kept) << "a handle that outlives its state goes inert";
    EXPECT_FALSE(kept.Call().ok);
}
#endif

}  // namespace
