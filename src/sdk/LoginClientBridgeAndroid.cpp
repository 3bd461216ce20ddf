#include "sdk/LoginClientBridgeAndroid.h"

#include "engine/java/Class.h"
#include "engine/java/Player.h"
#include "sdk/Utils.h"

namespace Plinth {

namespace java = engine::java;

LoginClientBridgeAndroid::LoginClientBridgeAndroid()
    : m_listener(Utils::LoginListenerClassName,
                 [this](const java::Invocation& call) { Deliver(call); }) {
    // The Java object keeps the listener, so it lives as long as this bridge holds it.
    androidLoginImpl = java::Class::Find(Utils::LoginImpClassName)
                           .New(java::CurrentActivity(),
                                m_listener.As<"com.quandrel.plinth.bridge.IBridgeLogin">());
}

void LoginClientBridgeAndroid::Login(const std::optional<std::string>& param) {
    if (param)
        androidLoginImpl.Call("login", *param);
    else
        androidLoginImpl.Call("login", java::Typed<"java.lang.String">());
}

void LoginClientBridgeAndroid::Logout() {
    androidLoginImpl.Call("logout");
}

void LoginClientBridgeAndroid::Deliver(const java::Invocation& call) {
    const std::string& method = call.method();
    if (method == "loginComplete") {
        loginComplete(call.Get<bool>(0), call.Get<int32_t>(1), call.Get<std::string>(2),
                      call.Get<std::string>(3));
    } else if (method == "getUserInfo") {
        getUserInfo(call.Get<std::string>(0));
    } else if (method == "getFriends") {
        getFriends(call.Get<std::string>(0));
    } else if (method == "sessionExpired") {
        sessionExpired();
    }
}

// Each callback builds its record only when someone listens.
void LoginClientBridgeAndroid::loginComplete(bool isSuc, int32_t socialType, std::string uniqueId,
                                             std::string message) {
    if (!OnLogin.HasSubscribers())
        return;
    auto record = std::make_shared<LoginEventArgs>();
    record->Success = isSuc;
    record->SoicalType = socialType;
    record->UniqueId = std::move(uniqueId);
    record->Message = std::move(message);
    OnLogin.Raise(*this, record);
}

void LoginClientBridgeAndroid::getUserInfo(std::string data) {
    if (OnUserInfo.HasSubscribers())
        OnUserInfo.Raise(*this, std::make_shared<MessageEventArgs>(std::move(data)));
}

void LoginClientBridgeAndroid::getFriends(std::string data) {
    if (OnFriends.HasSubscribers())
        OnFriends.Raise(*this, std::make_shared<MessageEventArgs>(std::move(data)));
}

void LoginClientBridgeAndroid::sessionExpired() {
    if (OnSessionExpired.HasSubscribers())
        OnSessionExpired.Raise(*this, EventArgs::Empty());
}

}  // namespace Plinth
