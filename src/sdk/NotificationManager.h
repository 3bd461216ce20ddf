#pragma once

#include "sdk/INotificationBridge.h"
#include "sdk/LoginClient.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Plinth {

// The scripts' way to the phone's local notifications and their permission. Requests go
// straight to the bridge, and the permission's status comes back through OnAuth at once, on
// the caller's thread, with the bridge as sender. Made on the main thread by its first use (the
// relay's start) and kept until the process ends.
class NotificationManager : public Object {
public:
    static NotificationManager& Instance();

    void GetAuthStatus() { notificationBridge->GetAuthStatus(); }
    void RequestPermission() { notificationBridge->RequestPermission(); }
    void CancelAllNotifi() { notificationBridge->CancelAllNotifi(); }
    void ScheduleNotifi(int32_t id, const std::string& title, const std::string& content,
                        int32_t seconds) {
        notificationBridge->ScheduleNotifi(id, title, content, seconds);
    }

    // Starts with a do-nothing subscriber, so raising it never finds it empty.
    Event<NotificationEventArgs> OnAuth;

    std::unique_ptr<INotificationBridge> notificationBridge;

private:
    explicit NotificationManager(std::unique_ptr<INotificationBridge> bridge);

    static NotificationManager* _instance;
};

}  // namespace Plinth
