/*
 * Chooses the one-tap login's bridge and, without an Android host, raises the failed result before
 * Auth returns, so a listener must be subscribed beforehand.
 */
#include "sdk/ShanyanClientBridge.h"

#include "sdk/Bridges.h"
#include "sdk/ShanyanClientBridgeAndroid.h"

namespace Plinth {

std::unique_ptr<IShanyanClientBridge> ShanyanClientBridge::createInstance(
    const std::string& appId) {
    return ChooseBridge<IShanyanClientBridge, ShanyanClientBridge>(
        [&] { return std::make_unique<ShanyanClientBridgeAndroid>(appId); });
}

void ShanyanClientBridge::Auth() {
    RaiseIfHeard(OnAuth, *this, [] { return std::make_shared<ShanyanEventArgs>(false, ""); });
}

}  // namespace Plinth
