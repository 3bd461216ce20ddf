#pragma once

#include "engine/java/Object.h"
#include "sdk/AndroidBridge.h"
#include "sdk/ILoginClientBridge.h"
#include "sdk/Utils.h"

namespace Plinth {

// The bridge to the Android host's login: the Java listener of IBridgeLogin, whose callbacks
// arrive on the host's threads and raise the bridge's events there, and the Java implementation
// object that takes the requests. A failed Java call reaches the caller.
class LoginClientBridgeAndroid : public LoginBridgeEvents,
                                 private AndroidBridge<Utils::LoginListenerClassName> {
public:
    // Reads the current activity and makes the Java implementation object; throws
    // engine::java::Error when that fails.
    LoginClientBridgeAndroid();

    void Login(const std::optional<std::string>& param) override;
    void Logout() override;

    // The host's callbacks, by the names the listener interface gives them.
    void loginComplete(bool isSuc, int32_t socialType, std::string uniqueId, std::string message);
    void getUserInfo(std::string data);
    void getFriends(std::string data);
    void sessionExpired();

    engine::java::Object androidLoginImpl;
};

}  // namespace Plinth
