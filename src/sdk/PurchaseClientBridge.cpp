/*
 * Picks the purchase bridge for this process; the Android one is made only when ChooseBridge runs
 * the lambda.
 */
#include "sdk/PurchaseClientBridge.h"

#include "sdk/Bridges.h"
#include "sdk/PurchaseClientBridgeAndroid.h"

namespace Plinth {

std::unique_ptr<IPurchaseClientBridge> PurchaseClientBridge::createInstance() {
    return ChooseBridge<IPurchaseClientBridge, PurchaseClientBridge>(
        [] { return std::make_unique<PurchaseClientBridgeAndroid>(); });
}

}  // namespace Plinth
