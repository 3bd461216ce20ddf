// The notification manager where no Android host exists, and the notification categories, as
// the scripts see them.
#include "RelayTest.h"

#include "sdk/NotificationBridge.h"

#include <string>
#include <vector>

namespace {

using namespace Plinth;
using Strings = std::vector<std::string>;

class NotificationTest : public sdk_test::RelayTest {};

// The default bridge answers "denied" before the request returns; the scripts still hear it
// only at the relay's next frame.
TEST_F(NotificationTest, TheDefaultBridgeAnswersDeniedAtOnceAndScriptsHearItNextFrame) {
    auto& manager = NotificationManager::Instance();
    // An assertion that ends the test, because the answers expected below are those of the default
    // bridge.
    ASSERT_NE(dynamic_cast<NotificationBridge*>(manager.notificationBridge.get()), nullptr);
    std::vector<int32_t> heard;
    auto direct = Event<NotificationEventArgs>::MakeSubscriber(
        [&](const Object& from, const std::shared_ptr<NotificationEventArgs>& r) {
            // Subscribers on the manager see the bridge as sender, while the script below sees the
            // relay for the same answer.
            EXPECT_EQ(&from, dynamic_cast<const Object*>(manager.notificationBridge.get()));
            heard.push_back(r->Status);
        });
    manager.OnAuth.Add(direct);
    // The count duringRequest is left global on purpose, so the test can read it after the chunk
    // has ended.
    Run(R"lua(
        seen = {}
        relay.LuaOnNotificationAuth:Add(function(sender, r)
            assert(rawequal(sender, relay))
            seen[#seen + 1] = r.Status
        end)
        local notifications = relay.notificationManager
        notifications:RequestPermission()
        notifications:ScheduleNotifi(3, "A", "B", 3600)
        notifications:CancelAllNotifi()
        notifications:GetAuthStatus()
        duringRequest = #seen
    )lua");
    manager.OnAuth.Remove(direct);
    // One entry for four requests: the permission request, the scheduling and the cancelling raise
    // nothing, and the status request gives 2.
    EXPECT_EQ(heard, std::vector<int32_t>{2});
    EXPECT_EQ(Eval<int>("duringRequest"), 0);
    // The record has been queued since the request; stepping frames delivers it, once.
    StepFrames();
    EXPECT_EQ(Eval<std::vector<int>>("seen"), std::vector<int>{2});
    // Ties the number checked above to the name scripts use for it.
    EXPECT_EQ(Eval<int>("Plinth.NotificationAuthStatus.Denied"), 2);
}

// The same answer by another road: a script that subscribes to the manager's event gets the
// manager as sender, neither the bridge that raised it nor the relay.
TEST_F(NotificationTest, TheManagersOwnEventReachesScriptsWithTheManagerAsSender) {
    Run(R"lua(
        manager = Plinth.NotificationManager.Instance
        seen = {}
        function onAuth(sender, r)
            assert(rawequal(sender, manager))
            seen[#seen + 1] = r.Status
        end
        manager.OnAuth:Add(onAuth)
        manager:GetAuthStatus()
    )lua");
    // Delivers the first answer before the handler is removed; without this step the list could
    // not be expected to hold it.
    StepFrames();
    // The handler is found by being the same Lua function. The second request is answered after it
    // has gone, so the list keeps its single 2.
    Run("assert(manager.OnAuth:Remove(onAuth)); manager:GetAuthStatus()");
    StepFrames();
    EXPECT_EQ(Eval<std::vector<int>>("seen"), std::vector<int>{2});
}

// Scripts must compare categories by ID or Name: two reads of the same category give different
// objects, so a comparison by identity fails.
TEST_F(NotificationTest, EachCategoryReadIsANewRecordWithTheSameIdAndName) {
    Run(R"lua(
        local T = Plinth.NotificationType
        seen = {}
        for _, name in ipairs({"Vesk", "Friend", "Order", "Activity", "Other"}) do
            local first, second = T[name], T[name]
            assert(not rawequal(first, second), name)
            assert(first.ID == second.ID and first.Name == second.Name, name)
            seen[#seen + 1] = first.ID .. "=" .. first.Name
        end
    )lua");
    // The ID equals the name the category is read by, while Name is the text shown in Chinese; the
    // list follows the order of the loop.
    EXPECT_EQ(Eval<Strings>("seen"), (Strings{"Vesk=游戏通知", "Friend=好友消息", "Order=合作订单",
                                              "Activity=精彩活动", "Other=其他"}));
}

}  // namespace
