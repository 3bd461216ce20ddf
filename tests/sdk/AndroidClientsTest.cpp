// The purchase, advert, WeChat and one-tap login clients over the stand-in Android host: what
// reaches the Java objects, which requests the bridges hold back, and how the host's answers,
// made on its own threads, reach the scripts on the main thread.
#include "engine/java/JavaTest.h"
#include "platform/AppConfig.h"
#include "platform/PlatformInterfaceAndroid.h"
#include "sdk/AdClientBridgeAndroid.h"
#include "sdk/PurchaseClientBridgeAndroid.h"
#include "sdk/ShanyanClientBridgeAndroid.h"
#include "sdk/WechatClientBridgeAndroid.h"
#include "sdk/relay/RelayTest.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace Plinth;
namespace java = engine::java;
using testing::ElementsAre;
using testing::IsEmpty;
using Strings = std::vector<std::string>;

// Full names, as the Java classes are looked up by them. The recorder's entries for these four
// start with the short class name, as in "BridgePurchaseImp.restore()".
constexpr const char* kPurchaseImp = "com.quandrel.plinth.bridge.BridgePurchaseImp";
constexpr const char* kAdImp = "com.quandrel.plinth.bridge.BridgeAdvertisementImp";
constexpr const char* kWechatImp = "com.quandrel.plinth.bridge.BridgeWechatImp";
constexpr const char* kShanyanImp = "com.quandrel.plinth.bridge.BridgeShanyanImp";
// Controls when the host's answers are delivered: "hold" keeps them back and "release" lets them
// go.
constexpr const char* kLater = "com.vesk.standin.Later";

class AndroidClientsTest : public sdk_test::RelayTest {
protected:
    // The Java classes keep static state for the life of the process, so every test sets the
    // recorder and the prepared answers back. The VM has to run before any Java call, including
    // those made while the relay is set up.
    void SetUp() override {
        java_test::StartVmOnce();
        RelayTest::SetUp();
        // Cleared after the relay exists, so the constructor calls of the relay's own bridges are
        // not in a test's record.
        Recorder().CallStatic("clear");
        java::Class::Find(kPurchaseImp).CallStatic("reset");
        java::Class::Find(kWechatImp).CallStatic("reset");
        // The arguments are the init result, then result and message for loading, then the same
        // for showing. By default all three succeed.
        java::Class::Find(kAdImp).CallStatic("answerAds", true, true, std::string(""), true,
                                             std::string(""));
        java::Class::Find(kShanyanImp).CallStatic("answerAuth", true, std::string("{}"));
    }
    void TearDown() override {
        // Done here and not in the test that holds answers, so that they are let go even when the
        // test ends early, and before the relay is taken down.
        java::Class::Find(kLater).CallStatic("release");
        RelayTest::TearDown();
    }
    static java::Class Recorder() { return java::Class::Find(java_test::kRecorderClass); }
    // The calls recorded on the stand-in class `prefix` ("BridgePurchaseImp."), in order.
    static Strings Calls(const std::string& prefix) {
        Strings calls;
        for (int i = 0, n = Recorder().CallStatic<int32_t>("count"); i < n; ++i) {
            auto entry = Recorder().CallStatic<std::string>("entry", i);
            // True only when the entry begins with the prefix. A prefix with a method name, such
            // as "BridgeAdvertisementImp.initAd", narrows the list to that method.
            if (entry.rfind(prefix, 0) == 0)
                calls.push_back(entry);
        }
        return calls;
    }
};

TEST_F(AndroidClientsTest, EachClientOfTheRelayHasItsAndroidBridge) {
    auto* relay = SDKManager::Instance();
    // The relay holds each bridge through a pointer to its common type, so the cast is what shows
    // that the Android one was chosen.
    EXPECT_NE(dynamic_cast<PurchaseClientBridgeAndroid*>(
                  relay->purchaseClient->purchaseClientBridge.get()),
              nullptr);
    EXPECT_NE(dynamic_cast<AdClientBridgeAndroid*>(relay->adClient->adClientBridge.get()), nullptr);
    EXPECT_NE(
        dynamic_cast<WechatClientBridgeAndroid*>(relay->wechatClient->wechatClientBridge.get()),
        nullptr);
    EXPECT_NE(
        dynamic_cast<ShanyanClientBridgeAndroid*>(relay->shanyanClient->shanyanClientBridge.get()),
        nullptr);
}

// The bridge holds back only a repeated Init; everything else goes through at once and in order.
// The text must arrive byte for byte, with its odd spacing and non-ASCII letters, and a missing
// text arrives as a Java null.
TEST_F(AndroidClientsTest, PurchaseRequestsPassUnchangedAndOnlyTheFirstInitReachesTheHost) {
    PurchaseClientBridgeAndroid bridge;
    // Before any Init: restore, certification and the rest do not wait for it.
    bridge.Restore();
    bridge.GetCertInfo("{\"platform\":\"oppo\", \"data\":{}}");
    bridge.CheckCertInfo(std::nullopt);
    bridge.Init("{\"store\":\"商店\"}");
    bridge.Init("{\"store\":\"again\"}");
    bridge.Purchase("{\"productId\":\"gem_60\"}");
    bridge.Finish("order-1");
    bridge.SubmitPlayerEvent("level_up");
    EXPECT_THAT(Calls("BridgePurchaseImp."),
                ElementsAre("BridgePurchaseImp.<init>(true, true)", "BridgePurchaseImp.restore()",
                            "BridgePurchaseImp.getCertificationInfo({\"platform\":\"oppo\", "
                            "\"data\":{}})",
                            "BridgePurchaseImp.checkCertification(null)",
                            "BridgePurchaseImp.initIAPs({\"store\":\"商店\"})",
                            "BridgePurchaseImp.purchase({\"productId\":\"gem_60\"})",
                            "BridgePurchaseImp.finish(order-1)",
                            "BridgePurchaseImp.submitPlayerEvent(level_up)"));
}

TEST_F(AndroidClientsTest, AFailedInitIAPsReachesTheCallerAndTheNextInitTriesAgain) {
    PurchaseClientBridgeAndroid bridge;
    // Makes initIAPs throw on the Java side, to find out whether the bridge counts an attempt as
    // done before it has succeeded.
    Recorder().CallStatic("fail", std::string("BridgePurchaseImp.initIAPs"),
                          std::string("store down"));
    try {
        bridge.Init("first");
        // Reached only if Init returned normally; without this line a swallowed exception would
        // let the test pass.
        ADD_FAILURE() << "the Java failure did not reach the caller";
    } catch (const java::Error& e) {
        EXPECT_EQ(e.message(), "store down");
    }
    // Takes the failed attempt out of the record, so the check below sees only later calls:
    // "second" goes through because "first" failed, and "third" is held back because "second"
    // succeeded.
    Recorder().CallStatic("clear");
    bridge.Init("second");
    bridge.Init("third");
    EXPECT_THAT(Calls("BridgePurchaseImp.initIAPs"),
                ElementsAre("BridgePurchaseImp.initIAPs(second)"));
}

TEST_F(AndroidClientsTest, APurchaseAnsweredWithNullTextsReachesTheScriptsAsNil) {
    // The empty Typed values are null strings that still carry their Java type. The answer is pay
    // type 2, status 1, no product, order-9, no message and no data.
    java::Class::Find(kPurchaseImp)
        .CallStatic("answerPurchase", 2, 1, java::Typed<"java.lang.String">(),
                    std::string("order-9"), java::Typed<"java.lang.String">(),
                    java::Typed<"java.lang.String">());
    // table.concat refuses nil, so the fields that may be nil go through tostring and show up as
    // the word nil.
    Run(R"lua(
        seen = {}
        relay.LuaOnPurchased:Add(function(sender, r)
            assert(rawequal(sender, relay))
            seen[#seen + 1] = table.concat({r.PayType, r.PurchaseStatus, tostring(r.ProductId),
                                            tostring(r.OrderId), tostring(r.Message), tostring(r.Data)}, " ")
        end)
        relay.purchaseClient:Purchase("gem_60")
    )lua");
    // The answer comes from a host thread and reaches the scripts only as frames are stepped, so a
    // check straight after the call would be too early.
    ASSERT_TRUE(StepUntil([&] { return Eval<int>("#seen") > 0; }));
    EXPECT_EQ(Eval<Strings>("seen"), Strings{"2 1 nil order-9 nil nil"});
}

TEST_F(AndroidClientsTest, AProductListFromTheHostRaisesNothing) {
    PurchaseClientBridgeAndroid bridge;
    int updates = 0;
    bridge.OnUpdated.Add(Event<PurchaseUpdateEventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<PurchaseUpdateEventArgs>&) { ++updates; }));
    // Calls the Java controller as the host would, so the report takes the real way back into the
    // bridge. It must not be mistaken for a purchase update.
    bridge.androidPurchaseController.Call("reportProducts", std::string("[{\"id\":\"gem\"}]"));
    EXPECT_EQ(updates, 0);
}

// The platform service's certification requests go to the purchase client's Java object, and
// the store's answer comes back to the scripts as the purchase client's certification event.
TEST_F(AndroidClientsTest, ThePlatformsCertificationRequestsReachThePurchaseHost) {
    auto* platform = dynamic_cast<PlatformInterfaceAndroid*>(&PlatformInterface::Instance());
    ASSERT_NE(platform, nullptr);
    // Prepared before the request, since the host answers as soon as it is asked.
    java::Class::Find(kPurchaseImp).CallStatic("answerCertification", std::string("{\"age\":18}"));
    Run(R"lua(
        answers = {}
        relay.LuaOnPurchaseCertified:Add(function(_, r) answers[#answers + 1] = r.Message end)
    )lua");
    platform->GetCertificationInfo();  // the manifest's channel, 100, is no store
    EXPECT_THAT(Calls("BridgePurchaseImp."),
                ElementsAre("BridgePurchaseImp.getCertificationInfo({\"platform\":\"\", "
                            "\"data\":{}})"));
    // The request is recorded at once, but the answer needs frames to reach the script's handler.
    ASSERT_TRUE(StepUntil([&] { return Eval<int>("#answers") > 0; }));
    EXPECT_EQ(Eval<Strings>("answers"), Strings{"{\"age\":18}"});

    // A store channel's platform service, wired when the scripts start.
    Recorder().CallStatic("answer",
                          std::string("com.quandrel.plinth.utils.AndroidUtil.getMetaValue"),
                          std::string("28"));
    PlatformInterfaceAndroid huawei;
    // The channel is kept after the first read. Were it first read after the clear below, the
    // prepared 28 would be gone and the platform name would not be "huawei".
    ASSERT_EQ(huawei.GetChannel(), 28);  // read once, before the answer is cleared
    // Swapped in before the scripts start, because that is when the platform's certification
    // events are tied to the purchase client.
    PlatformInterface* previous = PlatformInterface::ReplaceInstanceForTesting(&huawei);
    StartScripts();
    Recorder().CallStatic("clear");
    huawei.GetCertificationInfo();
    huawei.CheckCertification();
    // Has to run before `huawei` goes out of scope, or the global instance would point at a dead
    // local. That is why no ASSERT stands between the swap and this line: a failing one would
    // return early.
    PlatformInterface::ReplaceInstanceForTesting(previous);
    EXPECT_THAT(Calls("BridgePurchaseImp."),
                ElementsAre("BridgePurchaseImp.getCertificationInfo({\"platform\":\"huawei\", "
                            "\"data\":{}})",
                            "BridgePurchaseImp.checkCertification({\"platform\":\"huawei\","
                            "\"not_to_certification\":false,\"data\":{}})"));
}

// What closes the gate is the host's report of success, not the request. Until a report of true
// arrives each initAd passes, and a later report of false opens the gate again.
TEST_F(AndroidClientsTest, InitAdReachesTheHostUntilItReportsSuccessAndAgainAfterAFailure) {
    AdClientBridgeAndroid bridge;
    // A handle on the bridge's own Java object, used to send reports as the host does.
    auto impl = bridge.androidAdImpl;
    // Both reach the host while its first answer is still on the way.
    java::Class::Find(kLater).CallStatic("hold");
    bridge.initAd("app", "key");
    bridge.initAd("app", "key");
    EXPECT_EQ(Calls("BridgeAdvertisementImp.initAd").size(), 2u);
    impl.Call("reportInit", true);
    // The clear comes before the prepared answer because it would wipe that answer along with the
    // record.
    Recorder().CallStatic("clear");
    Recorder().CallStatic("answer", std::string("BridgeAdvertisementImp.isReady"),
                          std::string("false"));
    bridge.initAd("app", "key");
    // Initialised now, the bridge drops the repeated initAd, but loading, asking and showing still
    // pass, with a missing name as null.
    bridge.loadAd("banner");
    EXPECT_FALSE(bridge.isReady("banner"));
    bridge.showAd(std::nullopt);
    EXPECT_THAT(Calls("BridgeAdvertisementImp."),
                ElementsAre("BridgeAdvertisementImp.loadAd(banner)",
                            "BridgeAdvertisementImp.isReady(banner)",
                            "BridgeAdvertisementImp.showAd(null)"));
    // Nobody listens to the bridge's OnInit, and the report still counts.
    impl.Call("reportInit", false);
    Recorder().CallStatic("clear");
    bridge.initAd("app2", "key2");
    EXPECT_THAT(Calls("BridgeAdvertisementImp."),
                ElementsAre("BridgeAdvertisementImp.initAd(app2, key2)"));
}

TEST_F(AndroidClientsTest, AdvertResultsReachTheScriptsOnTheMainThread) {
    // Loading is made to fail while init and show succeed, so a message or result mixed up between
    // the three events would be noticed.
    java::Class::Find(kAdImp).CallStatic("answerAds", true, false, std::string("no fill"), true,
                                         std::string(""));
    // Each handler writes the event's name, result and message as one string. With an empty
    // message the string ends in a space, as in "LuaOnAdInit true ".
    Run(R"lua(
        seen = {}
        local function note(name)
            relay[name]:Add(function(_, r) seen[#seen + 1] = name .. " " .. tostring(r.Result) .. " " .. r.Message end)
        end
        note("LuaOnAdInit"); note("LuaOnAdLoad"); note("LuaOnAdShow")
        relay.adClient:initAd("app", "key")
        relay.adClient:loadAd("banner")
        assert(relay.adClient:isReady("banner"))
        relay.adClient:showAd("banner")
    )lua");
    ASSERT_TRUE(StepUntil([&] { return Eval<int>("#seen") >= 3; }));
    Run("table.sort(seen)");  // each answer has a thread of its own
    EXPECT_EQ(Eval<Strings>("seen"),
              (Strings{"LuaOnAdInit true ", "LuaOnAdLoad false no fill", "LuaOnAdShow true "}));
}

TEST_F(AndroidClientsTest, WechatPassesTheAppIdAndReportsSharesAndScansAsThePatternSays) {
    WechatClientBridgeAndroid bridge("wx0123456789abcdef");
    Strings shares;
    std::vector<std::shared_ptr<EventArgs>> scans;
    bridge.OnShare.Add(Event<WechatEventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<WechatEventArgs>& r) {
            // The brackets make an empty code visible: a share reports only its error code, so -2
            // comes out as "-2 []".
            shares.push_back(std::to_string(r->ErrCode) + " [" + r->Code + "]");
        }));
    bridge.OnQrcodeScanned.Add(Event<EventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<EventArgs>& r) { scans.push_back(r); }));
    // The reports are made from this thread and reach the subscribers before the call returns, so
    // no frames are stepped.
    bridge.androidWechatImp.Call("reportShare", -2);
    bridge.androidWechatImp.Call("reportQrcodeScanned");
    bridge.androidWechatImp.Call("reportQrcodeScanned");
    EXPECT_EQ(shares, Strings{"-2 []"});
    ASSERT_EQ(scans.size(), 2u);
    // Compares pointers: each scan must deliver the one shared Empty object, not a new object of
    // the same kind.
    EXPECT_EQ(scans[0], EventArgs::Empty());
    EXPECT_EQ(scans[1], EventArgs::Empty());

    Recorder().CallStatic("answer", std::string("BridgeWechatImp.isWechatInstalled"),
                          std::string("false"));
    EXPECT_FALSE(bridge.IsInstalled());
    // Goes through the client singleton, whose app id comes from AppConfig, while the local bridge
    // uses the id given to its constructor. The expected record shows both ids.
    WechatClient::Instance().QrcodeAuth("1700000000", "sig");
    EXPECT_THAT(Calls("BridgeWechatImp."),
                ElementsAre("BridgeWechatImp.<init>(true, wx0123456789abcdef, true)",
                            "BridgeWechatImp.isWechatInstalled()",
                            "BridgeWechatImp.qrcodeAuth(" + AppConfig::GetWechatAppId() +
                                ", 1700000000, sig)"));
}

TEST_F(AndroidClientsTest, WechatLoginsReachTheScriptsOnTheMainThread) {
    // The result code and login code that the host will give for Auth. Zero is passed through to
    // the scripts as it is.
    java::Class::Find(kWechatImp).CallStatic("answerAuth", 0, std::string("auth-code"));
    // QrcodeAuth leads to two events, the image and then the scan, so two requests give three
    // entries. The scan handler checks that scripts get the very object they know as
    // EventArgs.Empty.
    Run(R"lua(
        seen = {}
        relay.LuaOnWechatAuth:Add(function(_, r) seen[#seen + 1] = "auth " .. r.ErrCode .. " " .. r.Code end)
        relay.LuaOnWechatQrcodeGet:Add(function(_, r) seen[#seen + 1] = "qrcode " .. r.ErrCode .. " " .. r.Code end)
        relay.LuaOnWechatQrcodeScanned:Add(function(_, r)
            assert(rawequal(r, Plinth.EventArgs.Empty))
            seen[#seen + 1] = "scanned"
        end)
        relay.wechatClient:Auth("snsapi_userinfo", "state-1")
        relay.wechatClient:QrcodeAuth("1700000000", "sig")
    )lua");
    ASSERT_TRUE(StepUntil([&] { return Eval<int>("#seen") >= 3; }));
    // Sorted because the answers may arrive in any order.
    Run("table.sort(seen)");
    EXPECT_EQ(Eval<Strings>("seen"),
              (Strings{"auth 0 auth-code", "qrcode 0 qrcode-1700000000.png", "scanned"}));
}

TEST_F(AndroidClientsTest, OneTapLoginIsSilentOnChannels123And21) {
    for (int32_t channel : {123, 21}) {
        // The channel has to be in place before the bridge is built, since on these two channels
        // the constructor makes no Java object at all.
        sdk_test::OnChannel on(channel);
        Recorder().CallStatic("clear");
        ShanyanClientBridgeAndroid bridge("shanyan-app");
        int results = 0;
        bridge.OnAuth.Add(Event<ShanyanEventArgs>::MakeSubscriber(
            [&](const Object&, const std::shared_ptr<ShanyanEventArgs>&) { ++results; }));
        bridge.Auth();
        bridge.Auth();
        // An empty handle, so both Auth calls above must return without using it.
        EXPECT_FALSE(bridge.androidShanyanImp) << channel;
        EXPECT_THAT(Calls("BridgeShanyanImp."), IsEmpty()) << channel;
        // Gives a result posted for a later frame time to arrive; without these frames the count
        // would be 0 either way.
        StepFrames(3);
        EXPECT_EQ(results, 0) << channel;
    }
}

TEST_F(AndroidClientsTest, OneTapLoginElsewhereAsksOncePerAuthAndReachesTheScripts) {
    java::Class::Find(kShanyanImp).CallStatic("answerAuth", true, std::string("{\"token\":\"t\"}"));
    Run(R"lua(
        seen = {}
        relay.LuaOnShanyanAuth:Add(function(_, r) seen[#seen + 1] = tostring(r.Result) .. " " .. r.Data end)
        relay.shanyanClient:Auth()
        relay.shanyanClient:Auth()
    )lua");
    // The requests reach the host inside the Lua calls, so they can be checked before any frame.
    // Both pass: unlike Init for purchases, Auth isn't limited to the first call.
    EXPECT_THAT(Calls("BridgeShanyanImp.auth"),
                ElementsAre("BridgeShanyanImp.auth()", "BridgeShanyanImp.auth()"));
    ASSERT_TRUE(StepUntil([&] { return Eval<int>("#seen") >= 2; }));
    // Waiting stops at two results, so a few more frames are needed to show that no request is
    // answered twice.
    StepFrames(3);
    EXPECT_EQ(Eval<Strings>("seen"), (Strings{"true {\"token\":\"t\"}", "true {\"token\":\"t\"}"}));
}

}  // namespace
