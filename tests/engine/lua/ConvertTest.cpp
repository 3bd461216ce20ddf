// Values crossing between C++ and Lua: each type through a bound function and back, and the
// errors a value of the wrong kind gives.
#include "LuaTest.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Echo {};

class ConvertTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        state()
            .Class<Echo>("Echo")
            .Static("Bool", [](bool v) { return v; })
            .Static("Int32", [](int32_t v) { return v; })
            .Static("UInt8", [](uint8_t v) { return v; })
            .Static("Int64", [](int64_t v) { return v; })
            .Static("UInt64", [](uint64_t v) { return v; })
            .Static("Float", [](float v) { return v; })
            .Static("Double", [](double v) { return v; })
            .Static("Text", [](const std::string& v) { return v; })
            .Static("View", [](std::string_view v) { return std::string(v.substr(1)); })
            .Static("Bytes",
                    [this](std::vector<uint8_t> v) {
                        lastBytes = v;
                        return v;
                    })
            .Static("List", [](const std::vector<int>& v) { return v; })
            .Static("Map", [](const std::map<std::string, int>& v) { return v; })
            .Static("Maybe", [](std::optional<int> v) { return v; })
            .Static("Nested",
                    [](const std::vector<std::map<std::string, std::vector<std::string>>>& v) {
                        return v;
                    })
            .Static("Any", [](lua::Ref v) { return v; })
            .Static("Nothing", [] { return nullptr; })
            .Static("Pair", [](int a, int b) { return std::tuple(b, a); })
            .Static("BigU64", [] { return std::numeric_limits<uint64_t>::max(); });
    }

    std::vector<uint8_t> lastBytes;
};

TEST_F(ConvertTest, ValuesRoundTrip) {
    Run(R"lua(
        assert(Echo.Bool(true) == true and Echo.Bool(false) == false)
        assert(Echo.Int32(2147483647) == 2147483647 and Echo.Int32(-2147483648) == -2147483648)
        assert(math.type(Echo.Int32(3.0)) == "integer")
        assert(Echo.Int64(math.maxinteger) == math.maxinteger)
        assert(Echo.Int64(math.mininteger) == math.mininteger)
        assert(Echo.UInt64(math.maxinteger) == math.maxinteger)
        assert(Echo.UInt8(255) == 255)
        assert(Echo.Double(0.1) == 0.1 and Echo.Float(0.5) == 0.5)
        assert(math.type(Echo.Double(2)) == "float")
        assert(Echo.Text("héllo, 世界") == "héllo, 世界")
        assert(Echo.Text(12) == "12")            -- numbers serve as text, as in Lua
        assert(Echo.View("abc") == "bc")
        assert(Echo.Bytes("a\0b\255") == "a\0b\255")
        local list = Echo.List({3, 2, 1})
        assert(#list == 3 and list[1] == 3 and list[3] == 1)
        assert(#Echo.List({}) == 0)
        local map = Echo.Map({a = 1, b = 2})
        assert(map.a == 1 and map.b == 2)
        assert(Echo.Maybe(nil) == nil and Echo.Maybe() == nil and Echo.Maybe(4) == 4)
        local nested = Echo.Nested({{k = {"x", "y"}}, {}})
        assert(nested[1].k[2] == "y" and next(nested[2]) == nil)
        local t = {}
        assert(Echo.Any(t) == t and Echo.Any(print) == print and Echo.Any(nil) == nil)
        assert(Echo.Nothing() == nil)
        local a, b = Echo.Pair(1, 2)
        assert(a == 2 and b == 1)
    )lua");
    EXPECT_EQ(lastBytes, (std::vector<uint8_t>{'a', 0, 'b', 255})) << "every byte, zero included";
}

TEST_F(ConvertTest, ValuesOfTheWrongKindNameTheFunctionAndTheArgument) {
    for (auto [code, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Echo.Int32(2147483648)",
              "test:2: bad argument #1 to 'Echo.Int32' (integer 2147483648 out of range for "
              "int32)"},
             {"Echo.UInt8(-1)", "(integer -1 out of range for uint8)"},
             {"Echo.UInt64(-1)", "(integer -1 out of range for uint64)"},
             {"Echo.Int32(1.5)", "(number has no integer representation)"},
             {"Echo.Int32('1')", "(integer expected, got string)"},
             {"Echo.Int32()", "(integer expected, got no value)"},
             {"Echo.Bool(nil)", "(boolean expected, got nil)"},
             {"Echo.Bool(0)", "(boolean expected, got number)"},
             {"Echo.Text({})", "(string expected, got table)"},
             {"Echo.Bytes(12)", "(string expected, got number)"},
             {"Echo.List(5)", "(table expected, got number)"},
             {"Echo.List({1, 'x'})", "(list item 2: integer expected, got string)"},
             {"Echo.Map({[1] = 2})", "(table with string keys expected, found a number key)"},
             {"Echo.Map({a = 'x'})", "(field 'a': integer expected, got string)"},
             {"Echo.Pair(1, {})", "bad argument #2 to 'Echo.Pair' (integer expected, got table)"},
             {"Echo.BigU64()",
              "Echo.BigU64: integer 18446744073709551615 does not fit a Lua integer"},
         }) {
        std::string error = ErrorOf(code);
        EXPECT_NE(error.find(message), std::string::npos) << code << " → " << error;
    }
}

TEST_F(ConvertTest, HostGlobalsAndResultsConvertBothWays) {
    EXPECT_TRUE(
        state().SetGlobal("limits", std::map<std::string, std::vector<int>>{{"a", {1, 2}}}));
    EXPECT_EQ(Eval<int>("limits.a[2]"), 2);
    EXPECT_EQ(state().GetGlobal<std::vector<int>>("undefined").size(), 0u)
        << "missing reads as empty";
    EXPECT_FALSE(state().Run<int>("return 'text'")) << "a result of another kind is a failure";
    EXPECT_EQ((state().Run<std::map<std::string, bool>>("return {on = true}").value),
              (std::map<std::string, bool>{{"on", true}}));
}

}  // namespace
