#pragma once

#include "engine/java/Class.h"
#include "engine/java/Player.h"
#include "sdk/INotificationBridge.h"

namespace Plinth {

// The bridge to the Android host's notifications: the utility class schedules and cancels, the
// permission helper's one instance answers and asks for the permission. The host answers at
// once, so this bridge is no listener. A failed Java call reaches the caller.
class NotificationBridgeAndroid : public NotificationBridgeEvents {
public:
    using PermissionUtil =
        engine::java::Typed<"com.quandrel.plinth.utils.NotificationPermissionUtil">;

    // Takes the activity, the permission helper and the utility class, then cancels every
    // notification, those an earlier run scheduled included. Throws engine::java::Error when
    // the Android side lacks them.
    NotificationBridgeAndroid();

    // Authorized when the host says notifications are on, else Unknown. The host is asked even
    // when nobody listens.
    void GetAuthStatus() override;
    // The host's answer tells nothing yet: a later GetAuthStatus does.
    void RequestPermission() override;
    // -1: every notification.
    void CancelAllNotifi() override;
    // The host has no badge.
    void SetBadgeNum(int32_t) override {}
    void ScheduleNotifi(int32_t id, const std::string& title, const std::string& content,
                        int32_t seconds) override;

    // The JSON object the host's registerNotification takes for one notification.
    static std::string ScheduleText(int32_t id, const std::string& title,
                                    const std::string& content, int32_t seconds);

    engine::java::Activity androidActivity;
    PermissionUtil utilInstance;
    engine::java::Class androidUtilClass;
};

}  // namespace Plinth
