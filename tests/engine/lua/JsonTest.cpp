// The scripts' json module ("rapidjson").
#include "LuaTest.h"

#include "engine/lua/JsonModule.h"

#include <string>

namespace {

// Tests the conversion between JSON text and Lua values, as scripts see it. SetUp registers the
// module first, since `require` could not find it otherwise, and leaves it in the global `json`
// that the later chunks use. Good input is checked by Lua asserts or by comparing the encoded
// text, bad input by looking for a part of the raised message.
class JsonTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        lua::RegisterJsonModule(state());
        Run("json = require 'rapidjson'");
    }
};

// Numbers stay integers when they are written without fraction or exponent and fit 64 signed bits.
// 9007199254740993 is 2^53 + 1, which a double cannot hold, so it shows that no double is used on
// the way; 2^64 - 1 does not fit and becomes a float. Of duplicate keys the last one wins.
TEST_F(JsonTest, DecodesIntoTables) {
    Run(R"lua(
        local v = json.decode('{"a": [1, 2.5, "x", true, null], "b": {"c": -7}, "e": [], "u": "\\u00e9\\u0000z"}')
        assert(#v.a == 5 and v.a[1] == 1 and v.a[2] == 2.5 and v.a[3] == "x" and v.a[4] == true)
        assert(v.a[5] == json.null)               -- null keeps its place in the sequence
        assert(math.type(v.a[1]) == "integer" and math.type(v.b.c) == "integer")
        assert(math.type(json.decode("1.0")) == "float")
        assert(next(v.e) == nil)
        assert(v.u == "é\0z")
        assert(json.decode("9007199254740993") == 9007199254740993)
        assert(json.decode("-9223372036854775808") == math.mininteger)
        assert(math.type(json.decode("18446744073709551615")) == "float")
        assert(json.decode("1e-324") == 0 and json.decode("4.9e-324") > 0)  -- below the least double
        assert(json.decode('"plain"') == "plain" and json.decode(" null ") == json.null)
        assert(json.decode('{"k": 1, "k": 2}').k == 2)
    )lua");
}

TEST_F(JsonTest, EncodesWithSortedKeys) {
    // Only an unbroken sequence from 1 becomes an array. A gap, as in keys 1 and 3, or an extra
    // key such as x makes the whole table an object with its numbers as string keys. An empty
    // table is written as an object, and 2.0 keeps its fraction so that it reads back as a float.
    for (auto [lua, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"{b = 1, a = {2, 3}, c = {d = true}}", R"({"a":[2,3],"b":1,"c":{"d":true}})"},
             {"{}", "{}"},
             {"{1, json.null, 3}", "[1,null,3]"},
             {"{[1] = 'a', [3] = 'c'}", R"({"1":"a","3":"c"})"},
             {"{1, 2, x = 3}", R"({"1":1,"2":2,"x":3})"},
             {"{[1.5] = true}", R"({"1.5":true})"},
             {"2.0", "2.0"},
             {"-3", "-3"},
             {"'quote\" \\0 \\n é'", R"("quote\" \u0000 \n é")"},
             {"nil", "null"},
         }) {
        EXPECT_EQ(Eval<std::string>(std::string("json.encode(") + lua + ")"), text) << lua;
    }
}

TEST_F(JsonTest, RoundTripsNestedTables) {
    // Lua compares tables by identity, so the two are compared as text, which works because the
    // keys are sorted. 0.1 + 0.2 needs 17 significant digits to come back equal, and
    // math.maxinteger would be rounded if it passed through a double.
    Run(R"lua(
        local original = {
            name = "shop", version = 3, ratio = 0.1 + 0.2, big = math.maxinteger,
            items = {{id = 1, tags = {"a", "b"}}, {id = 2, tags = {}, extra = {deep = {deeper = {1}}}}},
            flags = {on = true, off = false}, none = json.null,
        }
        local text = json.encode(original)
        local copy = json.decode(text)
        assert(json.encode(copy) == text, text)
        assert(copy.ratio == original.ratio and copy.big == math.maxinteger)
        assert(copy.items[2].extra.deep.deeper[1] == 1 and copy.none == json.null)
    )lua");
}

TEST_F(JsonTest, MalformedTextIsAnErrorNamingWhere) {
    // "test:2" is the script's line, as ErrorOf puts the code below a first line of its own; the
    // line and column in brackets count within the JSON text. In the first case column 7 is the 2
    // where a colon was due. "[1, 2" has five characters, so column 6 is just past its end. Column
    // 257 for 300 brackets means that 256 levels are accepted.
    for (auto [text, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"'{\"a\": 1,\\n  \"b\" 2}'",
              "test:2: rapidjson.decode: Missing a colon after a name of object member. (line 2, "
              "column 7)"},
             {"'[1, 2'", "Missing a comma or ']' after an array element. (line 1, column 6)"},
             {"''", "The document is empty. (line 1, column 1)"},
             {"'[1] [2]'", "The document root must not be followed by other values."},
             {"'[1]\\0junk'", "unexpected zero byte (line 1, column 4)"},
             {"'1e400'", "Number too big to be stored in double."},
             {"'\"\\\\uD800\"'", "The surrogate pair in string is invalid."},
             {"5", "bad argument #1 to 'decode' (string expected, got number)"},
             {"string.rep('[', 300)", "nesting too deep (line 1, column 257)"},
         }) {
        std::string error = ErrorOf(std::string("json.decode(") + text + ")");
        EXPECT_NE(error.find(message), std::string::npos) << text << " → " << error;
    }
}

TEST_F(JsonTest, ValuesJsonCannotHoldAreErrors) {
    // Cycles are found through named keys and array slots alike, while 300 tables nested without a
    // cycle run into the depth limit. Calling encode with no argument is an error, unlike an
    // explicit nil, which encodes as null.
    for (auto [setup, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"local t = {}; t.self = t; json.encode(t)", "a table contains itself"},
             {"local t = {}; t[1] = {t}; json.encode(t)", "a table contains itself"},
             {"local t = {}; for i = 1, 300 do t = {t} end; json.encode(t)", "nesting too deep"},
             {"json.encode({f = print})", "cannot encode a function value"},
             {"json.encode({[true] = 1})", "a table key of type boolean"},
             {"json.encode(0/0)", "cannot encode NaN"},
             {"json.encode(math.huge)", "cannot encode inf"},
             {"json.encode()", "bad argument #1 to 'encode' (value expected)"},
         }) {
        std::string error = ErrorOf(setup);
        EXPECT_NE(error.find(message), std::string::npos) << setup << " → " << error;
    }
    // A table reached twice without a cycle is fine.
    EXPECT_EQ(Eval<std::string>("(function() local s = {1}; return json.encode({s, s}) end)()"),
              "[[1],[1]]");
}

}  // namespace
