#pragma once

#include "sdk/INotificationBridge.h"

namespace Plinth {

// The bridge where no Android host exists: notifications read as denied, and the other
// requests do nothing.
class NotificationBridge : public NotificationBridgeEvents {
public:
    void GetAuthStatus() override { RaiseAuth(NotificationAuthStatus::Denied); }
    void RequestPermission() override {}
    void CancelAllNotifi() override {}
    void SetBadgeNum(int32_t) override {}
    void ScheduleNotifi(int32_t, const std::string&, const std::string&, int32_t) override {}
};

}  // namespace Plinth
