// The clients where no Android host exists: what each default bridge answers, at once and on
// the caller's thread, and how the scripts reach the clients through the relay.
#include "RelayTest.h"

#include "engine/core/GameObject.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Plinth;
using Strings = std::vector<std::string>;

class DefaultBridgeTest : public sdk_test::RelayTest {};

TEST_F(DefaultBridgeTest, EveryRequestIsAnsweredBeforeItReturnsOnTheCallersThread) {
    // A client of the test's own. Its subscribers go with it, whereas those on the shared clients
    // below have to be removed by hand.
    AdClient ad;
    auto& wechat = WechatClient::Instance();
    auto& shanyan = ShanyanClient::Instance();
    auto& purchase = PurchaseClient::Instance();
    Strings heard;
    // Written on the worker thread and read after its join, which orders the two, so it needs no
    // lock.
    std::thread::id raisedOn;
    // Subscribes to an event of any record type and notes each answer as text. The describing
    // function and the bridge's address are copied into the subscriber, as it outlives this call;
    // heard and raisedOn are shared by reference. The subscriber is returned because removal goes
    // by identity.
    auto hear = [&]<typename R>(Event<R>& event, const Object& bridge, auto describe) {
        auto subscriber = Event<R>::MakeSubscriber(
            [&, describe, bridge = &bridge](const Object& from, const std::shared_ptr<R>& r) {
                // The sender is the bridge that answered, not the client whose event was
                // subscribed to.
                EXPECT_EQ(&from, bridge);
                raisedOn = std::this_thread::get_id();
                heard.push_back(describe(*r));
            });
        event.Add(subscriber);
        return subscriber;
    };
    auto ad_ = [](const AdEventArgs& r) { return std::to_string(r.Result) + " " + r.Message; };
    auto wx = [](const WechatEventArgs& r) { return std::to_string(r.ErrCode) + " " + r.Code; };
    // The sender arrives as an Object, so the bridge is cast to Object as well before the
    // addresses are compared.
    const auto& adBridge = dynamic_cast<const Object&>(*ad.adClientBridge);
    hear(ad.OnInit, adBridge, ad_);
    hear(ad.OnLoad, adBridge, ad_);
    hear(ad.OnShow, adBridge, ad_);
    auto wxAuth = hear(wechat.OnAuth, dynamic_cast<Object&>(*wechat.wechatClientBridge), wx);
    auto wxQr = hear(wechat.OnQrcodeGet, dynamic_cast<Object&>(*wechat.wechatClientBridge), wx);
    auto sy =
        hear(shanyan.OnAuth, dynamic_cast<Object&>(*shanyan.shanyanClientBridge),
             [](const ShanyanEventArgs& r) { return std::to_string(r.Result) + " " + r.Data; });

    // One request and the answers it must cause; an empty list means none of the subscribed events
    // may be raised.
    struct Row {
        const char* request;
        std::function<void()> call;
        Strings answer;
    };
    // An answer is the code, a space and the text, so "-3 " and "0 " stand for answers whose text
    // is empty.
    const std::vector<Row> rows = {
        {"initAd", [&] { ad.initAd("app", "key"); }, {"0 Not Support."}},
        {"loadAd", [&] { ad.loadAd("banner"); }, {"0 Not Support."}},
        {"showAd", [&] { ad.showAd(std::nullopt); }, {"0 Not Support."}},
        {"Auth", [&] { wechat.Auth("snsapi_userinfo", "s"); }, {"999 Not Supported."}},
        {"QrcodeAuth", [&] { wechat.QrcodeAuth("1700000000", "sig"); }, {"-3 "}},
        {"Shanyan Auth", [&] { shanyan.Auth(); }, {"0 "}},
        {"purchase requests",
         [&] {
             purchase.Init("{}");
             purchase.Purchase("p");
             purchase.Finish("f");
             purchase.Restore();
             purchase.GetCertInfo("c");
             purchase.CheckCertInfo("c");
             purchase.SubmitPlayerEvent("e");
         },
         {}},
    };
    for (const auto& row : rows) {
        heard.clear();
        std::thread::id caller;
        // A fresh thread per request, so that the caller is not the main thread and an answer
        // moved there would be noticed. The join makes heard and raisedOn ready to read.
        std::thread([&] {
            caller = std::this_thread::get_id();
            row.call();
        }).join();
        EXPECT_EQ(heard, row.answer) << row.request;
        // Without an answer raisedOn still holds the thread of an earlier row, so there is nothing
        // to compare.
        if (!row.answer.empty()) {
            EXPECT_EQ(raisedOn, caller) << row.request;
        }
    }
    EXPECT_FALSE(ad.isReady("banner"));
    EXPECT_FALSE(wechat.IsInstalled());
    // The shared clients outlive the test, and these subscribers point at its locals.
    wechat.OnAuth.Remove(wxAuth);
    wechat.OnQrcodeGet.Remove(wxQr);
    shanyan.OnAuth.Remove(sy);
}

TEST_F(DefaultBridgeTest, ScriptsRequestThroughTheRelayAndHearAtTheNextFrameInItsOrder) {
    // The requests are made in an order unlike the expected one: adverts first, as show, load,
    // init, then the QR code before the plain authorisation, and Shanyan after both.
    Run(R"lua(
        seen = {}
        local function note(name, a, b)
            relay[name]:Add(function(_, r) seen[#seen + 1] = name .. " " .. tostring(r[a]) .. " " .. tostring(r[b]) end)
        end
        note("LuaOnAdInit", "Result", "Message")
        note("LuaOnAdLoad", "Result", "Message")
        note("LuaOnAdShow", "Result", "Message")
        note("LuaOnWechatAuth", "ErrCode", "Code")
        note("LuaOnWechatQrcodeGet", "ErrCode", "Code")
        note("LuaOnShanyanAuth", "Result", "Data")
        note("LuaOnPurchased", "OrderId", "Message")
        local ad = relay.adClient
        ad:showAd("p"); ad:loadAd("p"); ad:initAd("app", "key")
        assert(ad:isReady("p") == false)
        relay.wechatClient:QrcodeAuth("t", "sig")
        relay.wechatClient:Auth("s", nil)
        assert(relay.wechatClient:IsInstalled() == false)
        relay.shanyanClient:Auth()
        relay.purchaseClient:Init("{}")
        relay.purchaseClient:Purchase("p")
        assert(rawequal(relay.purchaseClient, Plinth.PurchaseClient.Instance))
    )lua");
    // The bridges have answered by now, but the relay holds the records until a frame is stepped.
    EXPECT_EQ(Eval<int>("#seen"), 0);
    StepFrames();
    // The order is the relay's, neither that of the requests nor that of the subscriptions. Result
    // reads as a boolean in Lua, so the 0 of the test above is "false" here. LuaOnPurchased is
    // missing because the default purchase bridge answers neither Init nor Purchase.
    EXPECT_EQ(Eval<Strings>("seen"),
              (Strings{"LuaOnShanyanAuth false ", "LuaOnWechatAuth 999 Not Supported.",
                       "LuaOnWechatQrcodeGet -3 ", "LuaOnAdInit false Not Support.",
                       "LuaOnAdLoad false Not Support.", "LuaOnAdShow false Not Support."}));
}

// A client the scripts make is their own: its events reach them with it as sender, and the
// relay, fed by its own client, hears none of them.
TEST_F(DefaultBridgeTest, AnAdvertClientTheScriptsMakeAnswersThemThroughItsOwnEvents) {
    // The handler is a named global so that the later chunk can pass the same function to Remove.
    // The relay's advert event is counted beside it, to show the two clients don't mix.
    Run(R"lua(
        ad = Plinth.AdClient()
        assert(not rawequal(ad, relay.adClient))
        got, relayed = {}, 0
        relay.LuaOnAdLoad:Add(function() relayed = relayed + 1 end)
        function onLoad(sender, r)
            assert(rawequal(sender, ad))
            got[#got + 1] = r.Message
        end
        ad.OnLoad:Add(onLoad)
        ad:loadAd("banner")
    )lua");
    // A client's own event, too, reaches a script at a frame and not inside the request.
    EXPECT_EQ(Eval<int>("#got"), 0);
    StepFrames();
    EXPECT_EQ(Eval<Strings>("got"), Strings{"Not Support."});
    // Remove must find the handler and return true; the second request is then answered without
    // reaching the script, so the count below stays at 1.
    Run("assert(ad.OnLoad:Remove(onLoad)); ad:loadAd('banner')");
    StepFrames();
    EXPECT_EQ(Eval<int>("#got"), 1);
    EXPECT_EQ(Eval<int>("relayed"), 0);
}

// The relay's advert client goes with the relay; what it raised just before is not delivered
// to the scripts afterwards.
TEST_F(DefaultBridgeTest, AnAdvertResultOfAClientThatWentIsDropped) {
    Run(R"lua(
        got = 0
        relay.adClient.OnLoad:Add(function() got = got + 1 end)
        relay.adClient:loadAd("banner")
    )lua");
    // Destroys the relay's object at once, while the result raised by the script's request still
    // waits for a frame. The frames that follow must neither call the handler nor touch the client
    // that is gone.
    engine::Object::DestroyImmediate(SDKManager::Instance()->gameObject());
    StepFrames();
    EXPECT_EQ(Eval<int>("got"), 0);
}

}  // namespace
