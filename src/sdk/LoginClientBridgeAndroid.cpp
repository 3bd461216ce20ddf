/*
 * Sends login and logout to a Java object by method name and turns the listener's four callbacks
 * into events. Each callback raises its event on the thread that Java called on, so subscribers
 * run there too.
 */
#include "sdk/LoginClientBridgeAndroid.h"

#include "sdk/Bridges.h"

namespace Plinth {

using Self = LoginClientBridgeAndroid;

LoginClientBridgeAndroid::LoginClientBridgeAndroid()
    : AndroidBridge({On("loginComplete", this, &Self::loginComplete),
                     On("getUserInfo", this, &Self::getUserInfo),
                     On("getFriends", this, &Self::getFriends),
                     On("sessionExpired", this, &Self::sessionExpired)}) {
    // Must follow the base's construction, which makes the listener passed to Java here.
    androidLoginImpl = MakeImplementation(Utils::LoginImpClassName);
}

void LoginClientBridgeAndroid::Login(const std::optional<std::string>& param) {
    androidLoginImpl.Call("login", param);
}

void LoginClientBridgeAndroid::Logout() {
    androidLoginImpl.Call("logout");
}

// Arguments are unboxed by position and parameter type: index 0 as bool, 1 as int32_t, 2 and 3 as
// strings. Reordering the parameters therefore breaks the match with the Java method.
void LoginClientBridgeAndroid::loginComplete(bool isSuc, int32_t socialType, std::string uniqueId,
                                             std::string message) {
    RaiseIfHeard(OnLogin, *this, [&] {
        auto record = std::make_shared<LoginEventArgs>();
        record->Success = isSuc;
        record->SoicalType = socialType;
        record->UniqueId = std::move(uniqueId);
        record->Message = std::move(message);
        return record;
    });
}

void LoginClientBridgeAndroid::getUserInfo(std::string data) {
    RaiseIfHeard(OnUserInfo, *this,
                 [&] { return std::make_shared<MessageEventArgs>(std::move(data)); });
}

void LoginClientBridgeAndroid::getFriends(std::string data) {
    RaiseIfHeard(OnFriends, *this,
                 [&] { return std::make_shared<MessageEventArgs>(std::move(data)); });
}

void LoginClientBridgeAndroid::sessionExpired() {
    // Hands out the shared empty record, so nothing is allocated per raise.
    RaiseIfHeard(OnSessionExpired, *this, [] { return EventArgs::Empty(); });
}

}  // namespace Plinth
