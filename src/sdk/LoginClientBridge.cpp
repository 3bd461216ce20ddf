/*
 * Chooses the login bridge by whether a Java VM is available, and answers logins on the default
 * one with an unsupported message.
 */
#include "sdk/LoginClientBridge.h"

#include "sdk/Bridges.h"
#include "sdk/LoginClientBridgeAndroid.h"

namespace Plinth {

std::unique_ptr<ILoginClientBridge> LoginClientBridge::createInstance() {
    return ChooseBridge<ILoginClientBridge, LoginClientBridge>(
        [] { return std::make_unique<LoginClientBridgeAndroid>(); });
}

void LoginClientBridge::Login(const std::optional<std::string>& /*param*/) {
    RaiseIfHeard(OnLogin, *this, [] {
        // Sets just the message; the other fields keep their defaults.
        auto record = std::make_shared<LoginEventArgs>();
        record->Message = "Not Support.";
        return record;
    });
}

}  // namespace Plinth
