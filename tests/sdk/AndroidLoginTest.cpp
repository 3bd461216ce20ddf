// The login client over the stand-in Android host: requests reach the Java object, answers come
// back on the host's own threads and reach the scripts through the relay on the main thread.
#include "engine/java/JavaTest.h"
#include "sdk/LoginClientBridgeAndroid.h"
#include "sdk/relay/RelayTest.h"

#include <atomic>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// As in every binary over the VM: the leak checker's scan at exit faults on the VM's guard
// pages, and the VM's memory is not ours to free; the relay's own binary checks leaks.
extern "C" const char* __lsan_default_options() {
    // An exported function of this name is read by the leak checker's runtime when the process
    // starts, so the setting holds for the whole binary without an environment variable.
    return "detect_leaks=0";
}
#endif

namespace {

using namespace Plinth;
namespace java = engine::java;

constexpr const char* kLoginImp = "com.quandrel.plinth.bridge.BridgeLoginImp";

// Adds the Java host to the relay fixture. A test makes a request through the client or a bridge,
// then reads either what Java recorded or what the scripts heard once frames were stepped.
class AndroidLoginTest : public sdk_test::RelayTest {
protected:
    void SetUp() override {
        java_test::StartVmOnce();
        RelayTest::SetUp();
        // Comes last, so that whatever the base set-up made the Java side record stays out of the
        // text a test compares.
        java::Class::Find(java_test::kRecorderClass).CallStatic("clear");
    }
    // Gives the whole record as one text, calls in the order made and parted by line breaks, with
    // none after the last.
    static std::string Recorded() {
        return java::Class::Find(java_test::kRecorderClass).CallStatic<std::string>("entries");
    }
};

// The record holds a single constructor line, that of the local bridge. The shared client's bridge
// must therefore exist before the record is cleared, or a second line would appear.
TEST_F(AndroidLoginTest, TheBridgeMakesItsJavaObjectAndPassesRequestsUnchanged) {
    EXPECT_NE(
        dynamic_cast<LoginClientBridgeAndroid*>(LoginClient::Instance().loginClientBridge.get()),
        nullptr);
    LoginClientBridgeAndroid bridge;
    bridge.Login("{\"channel\":\"账号\"}");
    bridge.Logout();
    // A missing argument has to arrive as a Java null, not as an empty string; the record would
    // show the latter as login().
    bridge.Login(std::nullopt);
    EXPECT_EQ(Recorded(),
              "BridgeLoginImp.<init>(true, true)\n"
              "BridgeLoginImp.login({\"channel\":\"账号\"})\n"
              "BridgeLoginImp.logout()\n"
              "BridgeLoginImp.login(null)");
}

TEST_F(AndroidLoginTest, AnAnswerOnTheHostsThreadReachesTheScriptsOnTheMainThread) {
    // Atomic because the subscriber writes it on the host's thread while the test reads it on the
    // main thread.
    std::atomic<bool> raisedOffMain{false};
    auto where = Event<LoginEventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<LoginEventArgs>&) {
            raisedOffMain = !engine::MainThread::IsCurrent();
        });
    // Added to the client itself, not to the relay, so it runs on whichever thread the bridge
    // raises.
    LoginClient::Instance().OnLogin.Add(where);
    // These four values come back through the script's record in the same order, as "true 7 u-1
    // 欢迎".
    java::Class::Find(kLoginImp).CallStatic("answerLogin", true, 7, std::string("u-1"),
                                            std::string("欢迎"));
    Run(R"lua(
        seen = {}
        relay.LuaOnLoginLogin:Add(function(sender, r)
            assert(rawequal(sender, relay))
            seen[#seen + 1] = table.concat({tostring(r.Success), r.SoicalType, r.UniqueId, r.Message}, " ")
        end)
        relay.loginClient:Login("p")
    )lua");
    // No frame has been stepped yet, so this holds even if the host's thread has already answered.
    EXPECT_EQ(Eval<int>("#seen"), 0);
    // The answer comes at a moment the test can't know, so frames are stepped until it shows up
    // rather than a fixed number of times.
    ASSERT_TRUE(StepUntil([&] { return Eval<int>("#seen") > 0; }));
    LoginClient::Instance().OnLogin.Remove(where);
    EXPECT_EQ(Eval<std::vector<std::string>>("seen"), std::vector<std::string>{"true 7 u-1 欢迎"});
    EXPECT_TRUE(raisedOffMain.load());
}

TEST_F(AndroidLoginTest, EightJavaThreadsReportingAtOnceReachLuaOnceEachInTheirOrder) {
    constexpr int kThreads = 8, kPerThread = 12500;
    Run(sdk_test::kLoginJournal);
    auto& bridge =
        dynamic_cast<LoginClientBridgeAndroid&>(*LoginClient::Instance().loginClientBridge);
    // Called on the Java object the client's bridge holds, so the reports enter through the same
    // bridge as real answers. 8 threads with 12500 reports make 100000, a quarter of them, 25000,
    // for each of the four kinds.
    bridge.androidLoginImpl.Call("reportFromThreads", kThreads, kPerThread);
    ASSERT_TRUE(StepUntil([&] { return Eval<int>("total()") >= kThreads * kPerThread; }))
        << Eval<int>("total()");
    // Further frames after the total is reached give a record delivered twice the chance to push
    // the count past 100000, which the exact check below would catch.
    StepFrames();
    EXPECT_EQ(Eval<int>("total()"), kThreads * kPerThread);
    EXPECT_EQ(Eval<int>("seen.expired"), kThreads * kPerThread / 4);
    for (const char* kind : {"login", "info", "friends"}) {
        auto ids = Eval<std::vector<std::string>>(std::string("seen.") + kind);
        EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kPerThread / 4)) << kind;
        // Order is checked within a thread's own ids; how the eight threads interleave is not
        // fixed.
        EXPECT_TRUE(sdk_test::EachThreadInOrder(ids, kThreads)) << kind;
    }
}

}  // namespace
