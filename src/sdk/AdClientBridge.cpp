/*
 * Picks the advert bridge for this process and, in the default one, turns initialise, load and
 * show into a failed result raised before the request returns.
 */
#include "sdk/AdClientBridge.h"

#include "sdk/AdClientBridgeAndroid.h"
#include "sdk/Bridges.h"

namespace Plinth {

namespace {

void NotSupported(const Event<AdEventArgs>& event, const Object& sender) {
    // The record's Result is false; with no subscriber the request has no effect at all.
    RaiseIfHeard(event, sender,
                 [] { return std::make_shared<AdEventArgs>(false, "Not Support."); });
}

}  // namespace

std::unique_ptr<IAdClientBridge> AdClientBridge::createInstance() {
    return ChooseBridge<IAdClientBridge, AdClientBridge>(
        [] { return std::make_unique<AdClientBridgeAndroid>(); });
}

void AdClientBridge::initAd(const Text& /*appId*/, const Text& /*appKey*/) {
    NotSupported(OnInit, *this);
}

void AdClientBridge::loadAd(const Text& /*placement*/) {
    NotSupported(OnLoad, *this);
}

void AdClientBridge::showAd(const Text& /*placement*/) {
    NotSupported(OnShow, *this);
}

}  // namespace Plinth
