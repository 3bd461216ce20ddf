#pragma once

#include "sdk/ILoginClientBridge.h"

#include <memory>
#include <optional>
#include <string>

namespace Plinth {

// The scripts' way to the host's account login. Requests go straight to the bridge; the bridge's
// results come back through the client's events, unchanged, with the bridge as sender and on
// the thread the bridge raised them on (the host's own, for the Android bridge). Made on the
// main thread by its first use and kept until the process ends.
class LoginClient : public Object {
public:
    static LoginClient& Instance();

    void Login(const std::optional<std::string>& param) { loginClientBridge->Login(param); }
    void Logout() { loginClientBridge->Logout(); }

    // Each starts with a do-nothing subscriber, so raising one never finds it empty.
    Event<LoginEventArgs> OnLogin;
    Event<MessageEventArgs> OnUserInfo;
    Event<MessageEventArgs> OnFriends;
    Event<EventArgs> OnSessionExpired;

    std::unique_ptr<ILoginClientBridge> loginClientBridge;

private:
    explicit LoginClient(std::unique_ptr<ILoginClientBridge> bridge);

    static LoginClient* _instance;
};

// A subscriber that raises `target` with what it receives: how a client passes on its bridge's
// events.
template <typename R>
typename Event<R>::Subscriber Forwarder(Event<R>& target) {
    return Event<R>::MakeSubscriber(
        [&target](const Object& sender, const std::shared_ptr<R>& record) {
            target.Raise(sender, record);
        });
}

// The do-nothing subscriber that every client event and relay event starts with.
template <typename R>
typename Event<R>::Subscriber Ignore() {
    return Event<R>::MakeSubscriber([](const Object&, const std::shared_ptr<R>&) {});
}

}  // namespace Plinth
