// The notification manager over the stand-in Android host: what reaches Java, and the
// permission status, answered at once, reaching the scripts through the relay.
#include "engine/java/JavaTest.h"
#include "sdk/NotificationBridgeAndroid.h"
#include "sdk/relay/RelayTest.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

using namespace Plinth;
namespace java = engine::java;
using Strings = std::vector<std::string>;

// Ends in a dot so that a method name can be appended. Java records these calls under the full
// class name, and Answer and fail take the same form without the argument list.
const std::string kUtil = "com.quandrel.plinth.utils.AndroidUtil.";
const std::string kPermission = "com.quandrel.plinth.utils.NotificationPermissionUtil.";

// Tests script the host's answers with Answer, make requests through the manager or a bridge, and
// compare Calls with the expected list. The recorder is static Java state shared by the tests,
// hence the clearing in SetUp.
class AndroidNotificationTest : public sdk_test::RelayTest {
protected:
    void SetUp() override {
        java_test::StartVmOnce();
        RelayTest::SetUp();
        // Done after the base set-up, so that calls made while it ran are not counted as the
        // test's own.
        Recorder().CallStatic("clear");
    }
    static java::Class Recorder() { return java::Class::Find(java_test::kRecorderClass); }
    // The value is given as text even where the Java method returns a boolean, as in "true" or
    // "false".
    static void Answer(const std::string& call, const std::string& value) {
        Recorder().CallStatic("answer", call, value);
    }
    // Fetches the entries one at a time, so a text with line breaks in it still stays one entry.
    // The count is read once, before the loop.
    static Strings Calls() {
        Strings calls;
        for (int i = 0, n = Recorder().CallStatic<int32_t>("count"); i < n; ++i)
            calls.push_back(Recorder().CallStatic<std::string>("entry", i));
        return calls;
    }
    static NotificationManager& Manager() { return NotificationManager::Instance(); }
};

TEST_F(AndroidNotificationTest, MakingTheBridgeTakesTheHelperAndCancelsEveryNotification) {
    EXPECT_NE(dynamic_cast<NotificationBridgeAndroid*>(Manager().notificationBridge.get()),
              nullptr);
    // A second bridge beside the manager's own: the record was cleared after the set-up, so the
    // two calls below come from this construction, in this order.
    NotificationBridgeAndroid bridge;
    EXPECT_EQ(Calls(),
              (Strings{kPermission + "getInstance()", kUtil + "cancelNotification(activity, -1)"}));
}

TEST_F(AndroidNotificationTest, RequestsReachTheHostAsItTakesThem) {
    Answer(kPermission + "showNotificationPermissionDialog", "false");  // ignored
    // Must stay 0: neither scheduling, cancelling nor asking for permission raises OnAuth, even
    // though the host has an answer ready for the dialog.
    auto heard = 0;
    auto counter = Event<NotificationEventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<NotificationEventArgs>&) { ++heard; });
    Manager().OnAuth.Add(counter);
    Manager().ScheduleNotifi(3, "A", "B", 3600);
    Manager().CancelAllNotifi();
    Manager().RequestPermission();
    // Leaves no entry in the list below, as the Android bridge passes no badge number to Java. It
    // is called on the bridge, not through the manager.
    Manager().notificationBridge->SetBadgeNum(5);
    // The manager outlives the test and the subscriber holds a reference to a local, so it has to
    // come off before the test ends.
    Manager().OnAuth.Remove(counter);
    EXPECT_EQ(heard, 0);
    // The id 3 travels as the text "3" under type, the title is sent twice, as title and
    // titleContent, and the seconds stay a number. The uid and channelName are the same for any
    // request.
    EXPECT_EQ(Calls(), (Strings{kUtil + "registerNotification(activity, "
                                        R"({"uid":"0","type":"3","title":"A","titleContent":"A",)"
                                        R"("content":"B","time":3600,"channelName":"Channel"}))",
                                kUtil + "cancelNotification(activity, -1)",
                                kPermission + "showNotificationPermissionDialog(activity)"}));
}

// Whatever the texts hold, the host gets one valid object with the members in their order.
TEST_F(AndroidNotificationTest, ScheduledTextsStayValidJson) {
    struct Row {
        int32_t id;
        std::string title, content;
        int32_t seconds;
    };
    // The rows cover what could break hand-built JSON: quotes, line breaks, a backslash, braces,
    // characters beyond ASCII, empty texts and a NUL. The last needs its length, 3 + 1 + 4 = 8,
    // since a string made from the bare literal would stop at the NUL.
    const Row rows[] = {
        {-7, "say \"hi\"\n\tnow\\", "{\"nested\": [1]}", 0},
        {2147483647, "好友消息 🎉", "", -1},
        {0, "", std::string("nul\0byte", 8), 86400},
    };
    for (const Row& row : rows) {
        // Cleared for each row, so that entry 0 is this row's call.
        Recorder().CallStatic("clear");
        Manager().ScheduleNotifi(row.id, row.title, row.content, row.seconds);
        std::string entry = Recorder().CallStatic<std::string>("entry", 0);
        const std::string prefix = kUtil + "registerNotification(activity, ";
        // A search that may match only at position 0, so it tests that the entry starts with the
        // prefix.
        ASSERT_EQ(entry.rfind(prefix, 0), 0u) << entry;
        // Cuts off the prefix and the closing parenthesis, the one extra character, which leaves
        // the JSON argument.
        std::string text = entry.substr(prefix.size(), entry.size() - prefix.size() - 1);
        rapidjson::Document json;
        json.Parse(text.data(), text.size());
        ASSERT_FALSE(json.HasParseError()) << text;
        // The parser keeps members in the order of the text and does not merge duplicates, so
        // comparing the lists checks both order and that no member comes twice.
        Strings keys;
        for (const auto& member : json.GetObject())
            keys.emplace_back(member.name.GetString());
        EXPECT_EQ(keys, (Strings{"uid", "type", "title", "titleContent", "content", "time",
                                 "channelName"}));
        EXPECT_EQ(json["type"].GetString(), std::to_string(row.id));
        // Compared with its length, because GetString alone would be cut at a NUL. The
        // titleContent check below can do without, as no title in the rows holds one.
        EXPECT_EQ(std::string(json["title"].GetString(), json["title"].GetStringLength()),
                  row.title);
        EXPECT_EQ(json["titleContent"].GetString(), row.title);
        EXPECT_EQ(std::string(json["content"].GetString(), json["content"].GetStringLength()),
                  row.content);
        // Zero and negative delays go through as they are; the row with -1 must give -1, not a
        // clamped value.
        EXPECT_EQ(json["time"].GetInt(), row.seconds);
    }
}

// The host answers at once and the bridge raises on the caller's thread; the relay still
// queues the record, so a script hears it at the next frame, not during its request.
TEST_F(AndroidNotificationTest, TheStatusReachesScriptsAtTheNextFrame) {
    // The function ask empties the list, makes the request and returns the list's length at once,
    // so the test can tell an answer delivered during the request from one that came at the next
    // frame.
    Run(R"lua(
        seen = {}
        relay.LuaOnNotificationAuth:Add(function(sender, r)
            assert(rawequal(sender, relay))
            seen[#seen + 1] = r.Status
        end)
        function ask()
            seen = {}
            relay.notificationManager:GetAuthStatus()
            return #seen
        end
    )lua");
    struct Row {
        const char* enabled;
        int status;
    };
    std::vector<int32_t> raised;  // by the bridge, before the request returned
    auto direct = Event<NotificationEventArgs>::MakeSubscriber(
        [&](const Object&, const std::shared_ptr<NotificationEventArgs>& r) {
            // The status is raised within the request, which the script makes on the main thread.
            EXPECT_TRUE(engine::MainThread::IsCurrent());
            raised.push_back(r->Status);
        });
    Manager().OnAuth.Add(direct);
    // The host's boolean becomes the status number: true gives 1 and false gives 0. Two rounds
    // also show that the host is asked anew each time and no earlier answer is kept.
    for (Row row : {Row{"true", 1}, Row{"false", 0}}) {
        Answer(kPermission + "isNotificationEnabled", row.enabled);
        raised.clear();
        EXPECT_EQ(Eval<int>("ask()"), 0) << row.enabled;
        EXPECT_EQ(raised, std::vector<int32_t>{row.status}) << row.enabled;
        StepFrames();
        EXPECT_EQ(Eval<std::vector<int>>("seen"), std::vector<int>{row.status}) << row.enabled;
    }
    Manager().OnAuth.Remove(direct);
}

TEST_F(AndroidNotificationTest, TheHostIsAskedWithoutSubscribersAndItsFailureReachesTheCaller) {
    NotificationBridgeAndroid bridge;  // no subscriber
    // Drops the two calls made by the bridge's construction, so the list below holds the status
    // request alone.
    Recorder().CallStatic("clear");
    bridge.GetAuthStatus();
    EXPECT_EQ(Calls(), Strings{kPermission + "isNotificationEnabled(activity)"});
    // Makes the named Java method throw. The exception crosses the bridge and the manager and
    // comes out of the request as java::Error instead of turning into a status.
    Recorder().CallStatic("fail", kPermission + "isNotificationEnabled", std::string("no service"));
    EXPECT_THROW(Manager().GetAuthStatus(), java::Error);
}

}  // namespace
