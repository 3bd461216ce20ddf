#pragma once

#include "sdk/Event.h"
#include "sdk/LoginEventArgs.h"

#include <optional>
#include <string>

namespace Plinth {

// What the login client asks of a bridge: subscriptions to its four events and the two requests.
class ILoginClientBridge {
public:
    virtual ~ILoginClientBridge() = default;

    virtual void AddOnLogin(Event<LoginEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnLogin(const Event<LoginEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnUserInfo(Event<MessageEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnUserInfo(const Event<MessageEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnFriends(Event<MessageEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnFriends(const Event<MessageEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnSessionExpired(Event<EventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnSessionExpired(const Event<EventArgs>::Subscriber& subscriber) = 0;
    // A null param (nullopt) reaches the host as a null string.
    virtual void Login(const std::optional<std::string>& param) = 0;
    virtual void Logout() = 0;
};

// The four events and their add and remove operations, shared by the bridges.
class LoginBridgeEvents : public Object, public ILoginClientBridge {
public:
    void AddOnLogin(Event<LoginEventArgs>::Subscriber s) override { OnLogin.Add(std::move(s)); }
    void RemoveOnLogin(const Event<LoginEventArgs>::Subscriber& s) override { OnLogin.Remove(s); }
    void AddOnUserInfo(Event<MessageEventArgs>::Subscriber s) override {
        OnUserInfo.Add(std::move(s));
    }
    void RemoveOnUserInfo(const Event<MessageEventArgs>::Subscriber& s) override {
        OnUserInfo.Remove(s);
    }
    void AddOnFriends(Event<MessageEventArgs>::Subscriber s) override {
        OnFriends.Add(std::move(s));
    }
    void RemoveOnFriends(const Event<MessageEventArgs>::Subscriber& s) override {
        OnFriends.Remove(s);
    }
    void AddOnSessionExpired(Event<EventArgs>::Subscriber s) override {
        OnSessionExpired.Add(std::move(s));
    }
    void RemoveOnSessionExpired(const Event<EventArgs>::Subscriber& s) override {
        OnSessionExpired.Remove(s);
    }

    Event<LoginEventArgs> OnLogin;
    Event<MessageEventArgs> OnUserInfo;
    Event<MessageEventArgs> OnFriends;
    Event<EventArgs> OnSessionExpired;
};

}  // namespace Plinth
