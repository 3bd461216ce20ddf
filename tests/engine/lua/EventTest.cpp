// Host events as scripts use them: relay.LuaOnPurchased:Add(fn) and :Remove(fn).
#include "LuaTest.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::LogType;

// Drives two events of one shared Relay from both sides: scripts add and remove Lua functions,
// while the host adds lambdas and calls Invoke. SetUp binds the classes before it publishes the
// relay as a global, so scripts and tests work on the same object. Results come back through Lua
// globals, the captured log and the event's count.
struct Record {
    std::string orderId;
};

struct Relay {
    lua::Event<std::shared_ptr<Relay>, std::shared_ptr<Record>> LuaOnPurchased;
    lua::Event<int> LuaOnTick;
};

class EventTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        state().Class<Record>("Record").Field("orderId", &Record::orderId);
        state()
            .Class<Relay>("Plinth.Relay")
            .Event("LuaOnPurchased", &Relay::LuaOnPurchased)
            .Event("LuaOnTick", &Relay::LuaOnTick);
        relay = std::make_shared<Relay>();
        state().SetGlobal("relay", relay);
    }

    std::shared_ptr<Relay> relay;
};

TEST_F(EventTest, ScriptsSubscribeAndUnsubscribe) {
    Run(R"lua(
        seen = {}
        function onPurchased(sender, record)
            assert(rawequal(sender, relay))
            seen[#seen + 1] = record.orderId
        end
        relay.LuaOnPurchased:Add(onPurchased)
        relay.LuaOnPurchased:Add(function(_, r) seen[#seen + 1] = "second " .. r.orderId end)
        assert(rawequal(relay.LuaOnPurchased, relay.LuaOnPurchased))
    )lua");
    EXPECT_TRUE(relay->LuaOnPurchased.Invoke(relay, std::make_shared<Record>(Record{"a1"})));
    // Remove needs the very function that was added and answers whether it found it. The anonymous
    // subscriber is held by no variable, so it stays.
    Run("assert(relay.LuaOnPurchased:Remove(onPurchased)); assert(not "
        "relay.LuaOnPurchased:Remove(print))");
    relay->LuaOnPurchased.Invoke(relay, std::make_shared<Record>(Record{"b2"}));
    EXPECT_EQ(Eval<std::vector<std::string>>("seen"),
              (std::vector<std::string>{"a1", "second a1", "second b2"}));
    EXPECT_EQ(Eval<int>("relay.LuaOnPurchased.Count"), 1);
}

TEST_F(EventTest, AFailingSubscriberIsLoggedAndTheOthersStillRun) {
    std::vector<int> host;
    // Added before the script functions, so it runs ahead of the failing one; it is `ticks` that
    // shows calls going on past the error.
    relay->LuaOnTick.Add([&](int n) { host.push_back(n); });
    Run(R"lua(
        ticks = 0
        relay.LuaOnTick:Add(function(n) error("bad tick " .. n) end)
        relay.LuaOnTick:Add(function(n) ticks = ticks + n end)
    )lua");
    EXPECT_FALSE(relay->LuaOnTick.Invoke(3));
    EXPECT_EQ(CountLog(LogType::Error, "bad tick 3"), 1);
    EXPECT_EQ(Eval<int>("ticks"), 3);
    EXPECT_EQ(host, std::vector<int>{3});
}

TEST_F(EventTest, ChangesDuringAnInvokeTakeEffectAfterIt) {
    Run(R"lua(
        calls = {}
        function late() calls[#calls + 1] = "late" end
        function second() calls[#calls + 1] = "second" end
        relay.LuaOnTick:Add(function()
            calls[#calls + 1] = "first"
            relay.LuaOnTick:Remove(second)
            relay.LuaOnTick:Add(late)
        end)
        relay.LuaOnTick:Add(second)
    )lua");
    // Invoke(1) records only "first": the removal of second acts before its turn, while the added
    // late has to wait. Invoke(2) records "first", "late" and adds late once more.
    relay->LuaOnTick.Invoke(1);
    relay->LuaOnTick.Invoke(2);
    EXPECT_EQ(Eval<std::vector<std::string>>("calls"),
              (std::vector<std::string>{"first", "first", "late"}));

    // Calls in a row, as a drain makes them, see each change from the next call on too.
    Run("calls = {}; relay.LuaOnTick:Add(second)");
    // The list now holds first, late, late, second. Invoke(3) drops second before its turn and
    // appends a third late, which runs from Invoke(4) on.
    lua::Event<int>::Calls calls(relay->LuaOnTick);
    calls.Invoke(3);
    calls.Invoke(4);
    EXPECT_EQ(Eval<std::vector<std::string>>("calls"),
              (std::vector<std::string>{"first", "late", "late", "first", "late", "late", "late"}));
}

TEST_F(EventTest, SubscribersOfADisposedStateAreDroppedAndTheEventLivesOn) {
    // The fixture's shared_ptr keeps the relay alive, so clearing the global ends only the
    // script's hold on it.
    Run("relay.LuaOnTick:Add(function() error('gone') end); ev = relay.LuaOnTick; relay = nil");
    int host = 0;
    relay->LuaOnTick.Add([&](int n) { host += n; });
    DisposeState();
    // True, because the script's function is gone and can no longer fail; the host's lambda is the
    // one subscriber left.
    EXPECT_TRUE(relay->LuaOnTick.Invoke(5));
    EXPECT_EQ(host, 5);
    EXPECT_EQ(relay->LuaOnTick.Count(), 1u);
    EXPECT_EQ(CountLog(LogType::Error, "gone"), 0);
}

TEST_F(EventTest, AddWantsAFunction) {
    EXPECT_NE(ErrorOf("relay.LuaOnTick:Add(5)")
                  .find("bad argument #1 to 'Event:Add' (function expected, got number)"),
              std::string::npos)
        << ErrorOf("relay.LuaOnTick:Add(5)");
    EXPECT_NE(ErrorOf("relay.LuaOnTick:Add()").find("function expected, got nil"),
              std::string::npos);
    EXPECT_NE(ErrorOf("relay.LuaOnTick = 1").find("'Plinth.Relay.LuaOnTick' is read-only"),
              std::string::npos);
}

}  // namespace
