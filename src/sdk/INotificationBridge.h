#pragma once

#include "sdk/Event.h"
#include "sdk/NotificationEventArgs.h"

#include <cstdint>
#include <string>

namespace Plinth {

// What the notification manager asks of a bridge: the status event's subscriptions and the
// five requests. Every answer comes at once, on the caller's thread.
class INotificationBridge {
public:
    virtual ~INotificationBridge() = default;

    virtual void AddOnAuth(Event<NotificationEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnAuth(const Event<NotificationEventArgs>::Subscriber& subscriber) = 0;
    // Raises OnAuth with the permission's status before it returns.
    virtual void GetAuthStatus() = 0;
    virtual void RequestPermission() = 0;
    virtual void CancelAllNotifi() = 0;
    virtual void SetBadgeNum(int32_t num) = 0;
    virtual void ScheduleNotifi(int32_t id, const std::string& title, const std::string& content,
                                int32_t seconds) = 0;
};

// The status event and its add and remove operations, shared by the bridges.
class NotificationBridgeEvents : public Object, public INotificationBridge {
public:
    void AddOnAuth(Event<NotificationEventArgs>::Subscriber s) override {
        OnAuth.Add(std::move(s));
    }
    void RemoveOnAuth(const Event<NotificationEventArgs>::Subscriber& s) override {
        OnAuth.Remove(s);
    }

    Event<NotificationEventArgs> OnAuth;

protected:
    // The record is made only when someone listens; the bridge is the sender.
    void RaiseAuth(NotificationAuthStatus status) {
        if (OnAuth.HasSubscribers())
            OnAuth.Raise(*this, std::make_shared<NotificationEventArgs>(status));
    }
};

}  // namespace Plinth
