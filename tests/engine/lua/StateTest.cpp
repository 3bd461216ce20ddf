// The VM itself: chunks, module loaders and built-in modules, and garbage collection of host
// objects.
#include "LuaTest.h"

#include "engine/lua/JsonModule.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::LogType;

// Exercises the state as a whole: running chunks, sending print to the engine log, finding modules
// for `require` and freeing host objects. Host loaders are asked in the order they were added
// until one returns source. The collection tests count live Node objects on the host side, as a
// script cannot observe when the host destroys them.
class StateTest : public testing_support::LuaTest {};

TEST_F(StateTest, RunsChunksOfTextOrBytesUnderTheirName) {
    EXPECT_EQ(state().Run<int>("return 6 * 7").value, 42);
    // The copied bytes have no terminating zero, so the chunk's end has to come from the vector's
    // size.
    std::string source = "answer = 'bytes'";
    std::vector<uint8_t> bytes(source.begin(), source.end());
    EXPECT_TRUE(state().Run(bytes, "Main.lua"));
    EXPECT_EQ(state().GetGlobal<std::string>("answer"), "bytes");
    EXPECT_TRUE(
        state().Run("assert(string and table and math and os and io and coroutine and utf8)"));

    for (auto [code, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"local = 1", "Lua error in chunk 'Main.lua': Main.lua:1: <name> expected near '='"},
             {"\n\nerror('late')", "Lua error in chunk 'Main.lua': Main.lua:3: late"},
             {"\x1bLua", "attempt to load a binary chunk"},
         }) {
        EXPECT_FALSE(state().Run(code, "Main.lua"));
        EXPECT_NE(LastLogMessage().find(message), std::string::npos) << LastLogMessage();
    }
}

TEST_F(StateTest, PrintGoesToTheEngineLog) {
    EXPECT_TRUE(
        state().Run("print('one', 2, nil, true) print() "
                    "local bad = setmetatable({}, {__tostring = function() error('no text') end}) "
                    "assert(not pcall(print, bad))"));
    // Values are joined by tabs, and nil is printed too. The bare print() makes the second Info
    // entry; the failing one raises in __tostring before anything is logged.
    EXPECT_EQ(CountLog(LogType::Info, "one\t2\tnil\ttrue"), 1);
    EXPECT_EQ(CountLog(LogType::Info), 2) << "the failing print logs nothing";
}

TEST_F(StateTest, RequireConsultsTheHostLoadersFirst) {
    std::vector<std::string> asked;
    std::map<std::string, std::string> assets = {
        {"a.b.c", "return {name = ..., from = 'assets'}"},
        {"broken", "return {"},
    };
    state().AddLoader([&](const std::string& name) -> std::optional<std::string> {
        asked.push_back("assets:" + name);
        auto it = assets.find(name);
        return it == assets.end() ? std::nullopt : std::optional(it->second);
    });
    // Returning nullopt passes the name on, while an exception becomes a Lua error that names the
    // module and carries its text.
    state().AddLoader([&](const std::string& name) -> std::optional<std::string> {
        asked.push_back("remote:" + name);
        if (name == "fails")
            throw std::runtime_error("disk gone");
        return name == "remote" ? std::optional<std::string>("return 'remote'") : std::nullopt;
    });
    Run(R"lua(
        local m = require("a.b.c")
        assert(m.name == "a.b.c" and m.from == "assets")
        assert(require("a.b.c") == m)         -- loaded once
        assert(require("remote") == "remote")  -- the first loader let it through
    )lua");
    // a.b.c is asked for once, since the second require finds it already loaded, and the first
    // loader's answer keeps the second from being asked. For "remote" the first declines, so both
    // appear.
    EXPECT_EQ(asked, (std::vector<std::string>{"assets:a.b.c", "assets:remote", "remote:remote"}));

    // When no loader has the module, the message lists the host loaders' miss along with those of
    // Lua's standard searchers.
    std::string missing = ErrorOf("require('nowhere')");
    for (const char* part : {"module 'nowhere' not found", "no module 'nowhere' in the host loader",
                             "no field package.preload['nowhere']", "no file"}) {
        EXPECT_NE(missing.find(part), std::string::npos) << part << " in " << missing;
    }
    EXPECT_NE(
        ErrorOf("require('broken')").find("error loading module 'broken' from the host loader"),
        std::string::npos);
    EXPECT_NE(ErrorOf("require('fails')").find("host loader failed on module 'fails': disk gone"),
              std::string::npos);
}

TEST_F(StateTest, BuiltInModulesAreFoundByName) {
    lua::RegisterJsonModule(state());
    Run("json = require 'rapidjson'");
    EXPECT_EQ(Eval<std::string>("json.encode({1, 2})"), "[1,2]");
}

struct Node {
    std::function<void()> callback;
    // Shared by every test in the process, so each test that uses it sets it to zero first.
    static inline int live = 0;
    Node() { ++live; }
    ~Node() { --live; }
};

TEST_F(StateTest, AFullCollectionReleasesHostObjectsThatOnlyHoldEachOtherThroughLua) {
    Node::live = 0;
    state().Class<Node>("Node").Constructor<>().Field("callback", &Node::callback);
    // a's callback keeps b's proxy alive through the registry: only collecting, releasing a,
    // and collecting again frees b.
    Run(R"lua(
        local a, b = Node(), Node()
        a.callback = function() return b end
    )lua");
    EXPECT_EQ(Node::live, 2);
    // One call has to do all the rounds: collect a, destroy it and with it the callback, then
    // collect b, which only that callback held.
    state().CollectGarbage();
    EXPECT_EQ(Node::live, 0);
    EXPECT_EQ(state().pendingReleases(), 0u);
}

TEST_F(StateTest, TickReleasesWhatWasCollectedAndStepsTheCollector) {
    Node::live = 0;
    state().Class<Node>("Node").Constructor<>();
    Run("for i = 1, 100 do Node() end");
    // Unreachable is not yet destroyed: the nodes stay alive until Tick gets to them.
    EXPECT_EQ(Node::live, 100);
    // The bound turns a collector that makes no progress into a failed check instead of an endless
    // loop.
    for (int frame = 0; frame < 1000 && Node::live > 0; ++frame)
        state().Tick();
    EXPECT_EQ(Node::live, 0) << "incremental steps alone get there";
}

}  // namespace
