// The scripts' value inspector, through its face: what it says of each kind of value, and that
// a cyclic, destroyed or huge state gives a bounded answer.
#include "diagnostics/lua_debugtool.h"
#include "engine/core/GameObject.h"
#include "engine/core/lua_core.h"
#include "engine/lua/LuaTest.h"
#include "engine/math/lua_math.h"

namespace {

class LuaDebugToolTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        engine::RegisterMathApi(state());
        engine::RegisterCoreApi(state());
        RegisterDebugToolApi(state());
        Run(R"lua(
            function describe(value)
                local i = LuaDebugTool.GetValueInfo(value, "v")
                return i.name .. "|" .. i.valueType .. "|" .. i.valueStr .. "|" .. tostring(i.isValue)
            end
            function fieldNames(value)
                local names = {}
                for _, f in ipairs(LuaDebugTool.GetFields(value)) do names[#names + 1] = f.name end
                table.sort(names)
                return table.concat(names, ",")
            end
        )lua");
    }
};

TEST_F(LuaDebugToolTest, DescribesEveryKindOfValue) {
    struct Case {
        const char* value;
        const char* expected;  // a prefix of name|valueType|valueStr|isValue
    };
    const Case cases[] = {
        {"nil", "v|nil|nil|true"},
        {"false", "v|boolean|false|true"},
        {"42", "v|number|42|true"},
        {"1.5", "v|number|1.5|true"},
        {"'text'", "v|string|text|true"},
        {"{1, 2, 3}", "v|table|table: 0x"},
        {"print", "v|function|function: host|true"},
        {"function() end", "v|function|function: test:1|true"},
        {"GameObject('probe')", "v|GameObject|probe (GameObject)|false"},
    };
    for (const Case& c : cases) {
        std::string got = Eval<std::string>(std::string("describe(") + c.value + ")");
        EXPECT_TRUE(got.starts_with(c.expected)) << c.value << " gave " << got;
    }
    // Long texts are cut, and a table says it has fields to list.
    EXPECT_EQ(Eval<std::string>("describe(string.rep('x', 1000))"),
              "v|string|" + std::string(256, 'x') + "...|true");
    EXPECT_TRUE(Eval<std::string>("describe({1, 2, 3})").ends_with("[#3]|false"));
}

TEST_F(LuaDebugToolTest, ACyclicStateAnswersOnce) {
    Run(R"lua(
        cyclic = {name = "loop"}
        cyclic.self = cyclic
        cyclic.child = {parent = cyclic, tag = "needle-in-cycle"}
        setmetatable(cyclic, {__index = function() error("never run") end})
    )lua");
    EXPECT_EQ(Eval<std::string>("fieldNames(cyclic)"), "[metatable],child,name,self");
    Run(R"lua(
        local found = LuaDebugTool.Search("needle-in-cycle")
        assert(#found == 1, #found)
        assert(found[1].key == "_G.cyclic.child.tag", found[1].key)
        assert(found[1].value == "needle-in-cycle")
        assert(found[1].luaValueInfo.name == "tag")
    )lua");
}

TEST_F(LuaDebugToolTest, ADestroyedHostObjectReadsAsNull) {
    Run("probe = GameObject('probe')");
    std::string alive = Eval<std::string>("fieldNames(probe)");
    EXPECT_NE(alive.find("name"), std::string::npos) << alive;
    EXPECT_NE(alive.find("activeSelf"), std::string::npos) << alive;
    engine::Object::DestroyImmediate(engine::GameObject::Find("probe"));
    EXPECT_EQ(Eval<std::string>("describe(probe)"), "v|GameObject|null|true");
    EXPECT_EQ(Eval<std::string>("fieldNames(probe)"), "");
}

TEST_F(LuaDebugToolTest, AHugeOrDeepStateGivesABoundedAnswer) {
    Run(R"lua(
        huge = {}
        for i = 1, 100000 do huge["needle" .. i] = i end
        deep = {}
        local at = deep
        for i = 1, 1000 do at.next = {} at = at.next end
        at.buried = "deep-needle"
    )lua");
    Run(R"lua(
        local fields = LuaDebugTool.GetFields(huge)
        assert(#fields == 201, #fields)
        assert(fields[201].name == "...")
        assert(#LuaDebugTool.Search("needle") == 100)
        assert(#LuaDebugTool.Search("deep-needle") == 0)  -- below the depth searched
    )lua");
}

TEST_F(LuaDebugToolTest, SearchReachesRegistryHeldInstancesAndUpvalues) {
    // A component instance the host holds only by reference, and a local only a function sees.
    lua::Ref instance = state().Run<lua::Ref>("return {hp = 'instance-hp'}", "test").value;
    Run(R"lua(
        local secret = "upvalue-secret"
        function reveal() return secret end
    )lua");
    Run(R"lua(
        local held = LuaDebugTool.Search("instance-hp")
        assert(#held == 1 and held[1].key:match("^registry%[%d+%]%.hp$"), held[1] and held[1].key)
        local captured = LuaDebugTool.Search("upvalue-secret")
        assert(#captured == 1 and captured[1].key == "_G.reveal^secret", captured[1] and captured[1].key)
    )lua");
}

}  // namespace
