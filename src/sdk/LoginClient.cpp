/*
 * Creates the single login client on first use and relays its bridge's four events.
 */
#include "sdk/LoginClient.h"

#include "sdk/LoginClientBridge.h"

namespace Plinth {

LoginClient* LoginClient::_instance = nullptr;

LoginClient& LoginClient::Instance() {
    // No lock guards this test, so the first call must stay on the main thread. If making the
    // bridge throws, the pointer stays null and the next call tries again.
    if (_instance == nullptr)
        _instance = new LoginClient(LoginClientBridge::createInstance());
    return *_instance;
}

LoginClient::LoginClient(std::unique_ptr<ILoginClientBridge> bridge) {
    OnLogin.Add(Ignore<LoginEventArgs>());
    OnUserInfo.Add(Ignore<MessageEventArgs>());
    OnFriends.Add(Ignore<MessageEventArgs>());
    OnSessionExpired.Add(Ignore<EventArgs>());
    loginClientBridge = std::move(bridge);
    // Forwarders refer to this object's events, which is sound because the instance is never
    // deleted.
    loginClientBridge->AddOnLogin(Forwarder(OnLogin));
    loginClientBridge->AddOnUserInfo(Forwarder(OnUserInfo));
    loginClientBridge->AddOnFriends(Forwarder(OnFriends));
    loginClientBridge->AddOnSessionExpired(Forwarder(OnSessionExpired));
}

}  // namespace Plinth
