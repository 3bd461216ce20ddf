// The relay as the scripts use it: records raised by the clients reach the Lua-facing events on
// the main thread, at the next frame, in the relay's fixed order.
#include "RelayTest.h"

#include "platform/PlatformInterface.h"

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Plinth;
using sdk_test::LoginBridge;
using sdk_test::Message;
using Strings = std::vector<std::string>;

// TEST_F pastes the fixture's name into the identifiers it makes, so it can't take a qualified
// name; this plain class stands in for the shared fixture and names the suite.
class RelayTest : public sdk_test::RelayTest {};

TEST_F(RelayTest, ARecordReachesScriptsAtTheNextFrameAsTheObjectTheClientRaised) {
    Run(R"lua(
        seen = {}
        relay.LuaOnLoginUserInfo:Add(function(sender, record)
            assert(rawequal(sender, relay))
            seen[#seen + 1] = record
        end)
    )lua");
    auto record = Message("profile");
    LoginBridge().OnUserInfo.Raise(sender, record);
    // Raising has only queued the record: no script has run by the time Raise returns.
    EXPECT_EQ(Eval<int>("#seen"), 0);
    StepFrames();
    ASSERT_EQ(Eval<int>("#seen"), 1);
    // Two shared pointers are equal when they hold the same address, so a copy with the same text
    // would fail here.
    EXPECT_EQ(Eval<std::shared_ptr<MessageEventArgs>>("seen[1]"), record);
    // A second frame with nothing new raised shows that the first one took the record out of its
    // queue.
    StepFrames();
    EXPECT_EQ(Eval<int>("#seen"), 1);
}

// The scripts subscribe in one order and the records are raised in another, and neither matches
// the expected list, so that order can only come from the relay itself.
TEST_F(RelayTest, KindsComeInTheFixedOrderAndEachKindInArrivalOrder) {
    Run(R"lua(
        seen = {}
        local function note(name, field)
            relay[name]:Add(function(_, r) seen[#seen + 1] = name .. ":" .. tostring(r[field]) end)
        end
        note("LuaOnPurchased", "OrderId")
        note("LuaOnNotificationAuth", "Status")
        note("LuaOnAdShow", "Message")
        note("LuaOnWechatAuth", "Code")
        note("LuaOnShanyanAuth", "Data")
        note("LuaOnLoginFriends", "Message")
        note("LuaOnLoginLogin", "UniqueId")
        relay.LuaOnLoginSessionExpired:Add(function(_, r)
            assert(rawequal(r, Plinth.EventArgs.Empty))
            seen[#seen + 1] = "expired"
        end)
    )lua");
    auto purchase = std::make_shared<PurchaseEventArgs>();
    purchase->OrderId = "o1";
    PurchaseClient::Instance().OnPurchased.Raise(sender, purchase);
    auto status = std::make_shared<NotificationEventArgs>();
    status->Status = 1;
    NotificationManager::Instance().OnAuth.Raise(sender, status);
    auto ad = std::make_shared<AdEventArgs>();
    ad->Message = "shown";
    SDKManager::Instance()->adClient->OnShow.Raise(sender, ad);
    auto wechat = std::make_shared<WechatEventArgs>();
    wechat->Code = "c";
    WechatClient::Instance().OnAuth.Raise(sender, wechat);
    auto shanyan = std::make_shared<ShanyanEventArgs>();
    shanyan->Data = "d";
    ShanyanClient::Instance().OnAuth.Raise(sender, shanyan);
    LoginBridge().OnFriends.Raise(sender, Message("f1"));
    LoginBridge().OnSessionExpired.Raise(sender, EventArgs::Empty());
    // Raised after the expiry yet expected before it: a kind is drained whole before the next one
    // starts, so f1 and f2 stay together and "expired" follows them.
    LoginBridge().OnFriends.Raise(sender, Message("f2"));
    auto login = std::make_shared<LoginEventArgs>();
    login->UniqueId = "u";
    LoginBridge().OnLogin.Raise(sender, login);
    StepFrames();
    EXPECT_EQ(Eval<Strings>("seen"),
              (Strings{"LuaOnLoginLogin:u", "LuaOnLoginFriends:f1", "LuaOnLoginFriends:f2",
                       "expired", "LuaOnShanyanAuth:d", "LuaOnWechatAuth:c", "LuaOnPurchased:o1",
                       "LuaOnAdShow:shown", "LuaOnNotificationAuth:1"}));
}

// A default bridge answers at once, inside the subscriber that asked again: that answer waits
// for the next frame instead of keeping this one busy.
TEST_F(RelayTest, TheDefaultBridgeAnswersBeforeLoginReturnsAndARetryWaitsAFrame) {
    int answers = 0;
    // This subscriber sits on the client's own C++ event, so it runs inside Login with no frame in
    // between, while the script's subscriber waits behind the relay's queue.
    auto counter = Event<LoginEventArgs>::MakeSubscriber(
        [&](const Object& from, const std::shared_ptr<LoginEventArgs>& r) {
            // The sender is the bridge rather than the LoginClient; the cast brings both sides to
            // the Object base so that the addresses can be compared.
            EXPECT_EQ(&from, static_cast<const Object*>(&LoginBridge()));
            EXPECT_EQ(r->Message, "Not Support.");
            EXPECT_FALSE(r->Success);
            EXPECT_EQ(r->SoicalType, 0);
            EXPECT_EQ(r->UniqueId, "");
            ++answers;
        });
    LoginClient::Instance().OnLogin.Add(counter);
    Run(R"lua(
        tries = 0
        relay.LuaOnLoginLogin:Add(function(_, r)
            tries = tries + 1
            if r.Message == "Not Support." then relay.loginClient:Login("again") end
        end)
        Plinth.LoginClient.Instance:Login("first")
    )lua");
    // Only Login("first") has been answered so far, and the script has not heard of it yet.
    EXPECT_EQ(answers, 1);
    // Each frame delivers one answer, and the script's retry raises the next one at once. Frame 1
    // gives tries 1 and answers 2, frame 2 gives 2 and 3, frame 3 gives 3 and 4; a drain that took
    // in its own retries would not end.
    StepFrames(3);
    EXPECT_EQ(Eval<int>("tries"), 3);
    EXPECT_EQ(answers, 4);
    // The subscriber holds a local by reference, so it has to leave the client's event before this
    // function returns.
    LoginClient::Instance().OnLogin.Remove(counter);
}

// The first frame drains the queue although no script listens. The subscriber added afterwards
// gets two frames in which a record kept back would show up.
TEST_F(RelayTest, RecordsWithoutALuaSubscriberAreDropped) {
    LoginBridge().OnUserInfo.Raise(sender, Message("early"));
    StepFrames();
    Run("seen = 0; relay.LuaOnLoginUserInfo:Add(function() seen = seen + 1 end)");
    StepFrames(2);
    EXPECT_EQ(Eval<int>("seen"), 0);
}

// The failing subscriber is added before the one that notes the friends records, so the later one
// is reached only if the error is caught for each call.
TEST_F(RelayTest, ASubscriberThatFailsIsLoggedAndTheOthersStillGetEveryRecord) {
    Run(R"lua(
        seen = {}
        relay.LuaOnLoginFriends:Add(function(_, r) error("bad friends " .. r.Message) end)
        relay.LuaOnLoginFriends:Add(function(_, r) seen[#seen + 1] = r.Message end)
        relay.LuaOnLoginUserInfo:Add(function(_, r) seen[#seen + 1] = r.Message end)
    )lua");
    LoginBridge().OnFriends.Raise(sender, Message("a"));
    LoginBridge().OnFriends.Raise(sender, Message("b"));
    LoginBridge().OnUserInfo.Raise(sender, Message("c"));
    StepFrames();
    EXPECT_EQ(Eval<Strings>("seen"), (Strings{"c", "a", "b"}));  // user info drains first
    // The failing subscriber stays subscribed after its first error, which gives one log entry for
    // each of the two records.
    EXPECT_EQ(CountLog(engine::LogType::Error, "bad friends a"), 1);
    EXPECT_EQ(CountLog(engine::LogType::Error, "bad friends b"), 1);
}

// What escapes a subscriber ends that frame's step (the loop logs it); the record it was given
// is not given again, and the ones the drain had already taken out with it come next frame.
TEST_F(RelayTest, AnExceptionEscapingASubscriberLosesNoLaterRecord) {
    // Added before the script's subscriber, so for "boom" the throw comes first and the script is
    // not called with that record at all.
    SDKManager::Instance()->LuaOnLoginUserInfo.Add(
        [](SDKManager* const&, const std::shared_ptr<MessageEventArgs>& r) {
            if (r->Message == "boom")
                throw 42;  // not a std::exception: the event does not catch it
        });
    Run("seen = {}; relay.LuaOnLoginUserInfo:Add(function(_, r) seen[#seen + 1] = r.Message end)");
    for (const char* text : {"a", "boom", "c", "d"})
        LoginBridge().OnUserInfo.Raise(sender, Message(text));
    StepFrames();
    // "a" went through both subscribers. "boom" ended the step, with "c" and "d" still
    // undelivered.
    EXPECT_EQ(Eval<Strings>("seen"), (Strings{"a"}));
    EXPECT_EQ(CountLog(engine::LogType::Exception), 1);
    StepFrames();
    // "boom" is missing for good, while "c" and "d" arrive in their old order.
    EXPECT_EQ(Eval<Strings>("seen"), (Strings{"a", "c", "d"}));
}

// The subscriber of the old scripts belongs to a Lua state that StartScripts destroys, while the
// relay it was added to lives on.
TEST_F(RelayTest, AfterARestartTheSameRelayFeedsTheNewScriptsOnce) {
    Run("old = 0; relay.LuaOnLoginUserInfo:Add(function() old = old + 1 end)");
    auto* relay = SDKManager::Instance();
    StartScripts();
    EXPECT_EQ(SDKManager::Instance(), relay);
    Run("seen = {}; relay.LuaOnLoginUserInfo:Add(function(_, r) seen[#seen + 1] = r.Message end)");
    EXPECT_EQ(Eval<SDKManager*>("relay"), relay);
    LoginBridge().OnUserInfo.Raise(sender, Message("after"));
    StepFrames();
    // If the restart had hooked the relay to its clients a second time, "after" would stand here
    // twice.
    EXPECT_EQ(Eval<Strings>("seen"), Strings{"after"});
}

// The client's own events reach a script on the main thread too, at the next frame's dispatch,
// with the client as sender, wherever they were raised.
TEST_F(RelayTest, ScriptsOnAClientEventAreCalledOnTheMainThread) {
    Run(R"lua(
        client = Plinth.LoginClient.Instance
        seen = {}
        function onInfo(sender, r)
            assert(rawequal(sender, client))
            seen[#seen + 1] = r.Message
        end
        client.OnUserInfo:Add(onInfo)
        client.OnLogin:Add(function(_, r) seen[#seen + 1] = r.Message end)
        client:Login("x")
    )lua");
    // The join makes sure the raise is over before the count is read, so the 0 below shows that
    // raising does not call scripts, and not merely that the thread was late.
    std::thread([this] { LoginBridge().OnUserInfo.Raise(sender, Message("off main")); }).join();
    EXPECT_EQ(Eval<int>("#seen"), 0);
    StepFrames();
    Run("table.sort(seen)");  // the dispatcher keeps order per posting thread only
    EXPECT_EQ(Eval<Strings>("seen"), (Strings{"Not Support.", "off main"}));
    // Remove needs the very function that was added, and this is a separate chunk, which is why
    // onInfo and client are globals in the first script. The count of 2 below then shows that
    // "after" did not arrive.
    Run("assert(client.OnUserInfo:Remove(onInfo))");
    LoginBridge().OnUserInfo.Raise(sender, Message("after"));
    StepFrames();
    EXPECT_EQ(Eval<int>("#seen"), 2);
}

struct ChannelCase {
    int32_t channel;
    bool hasShanyan;
};

// Built on EngineTest directly, because the script fixture makes the relay in its SetUp, before a
// test body could choose the channel.
class RelayChannelTest : public testing_support::EngineTest,
                         public testing::WithParamInterface<ChannelCase> {};

// Channel 123 has no one-tap login: the relay neither makes that client nor drains its queue.
TEST_P(RelayChannelTest, TheOneTapClientExistsOnlyOffChannel123) {
    // The channel is replaced only while the relay is being made: the return value is computed
    // first, then the guard's destructor puts the previous platform back. The frames below
    // therefore run without the replacement.
    SDKManager* relay = [] {
        sdk_test::OnChannel channel(GetParam().channel);
        return SDKManager::Instance();
    }();
    int seen = 0;
    relay->LuaOnShanyanAuth.Add(
        [&](SDKManager*, const std::shared_ptr<ShanyanEventArgs>&) { ++seen; });
    // The client is reached through its own Instance, so the raise works on channel 123 as well;
    // what differs is whether the relay passes the record on.
    ShanyanClient::Instance().OnAuth.Raise(sdk_test::TestSender{},
                                           std::make_shared<ShanyanEventArgs>());
    StepFrames();
    EXPECT_EQ(relay->shanyanClient != nullptr, GetParam().hasShanyan);
    EXPECT_EQ(seen, GetParam().hasShanyan ? 1 : 0);
    // Another client of the same relay exists on every channel tested, so a null one-tap client is
    // not the sign of a relay that was left empty.
    EXPECT_NE(relay->wechatClient, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Channels, RelayChannelTest,
                         testing::Values(ChannelCase{123, false}, ChannelCase{21, true},
                                         ChannelCase{100, true}));

}  // namespace
