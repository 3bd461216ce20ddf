/*
 * Makes the client's bridge and relays its three events.
 */
#include "sdk/AdClient.h"

#include "sdk/AdClientBridge.h"

namespace Plinth {

AdClient::AdClient() {
    OnInit.Add(Ignore<AdEventArgs>());
    OnLoad.Add(Ignore<AdEventArgs>());
    OnShow.Add(Ignore<AdEventArgs>());
    adClientBridge = AdClientBridge::createInstance();
    // Each forwarder holds a reference to this object's event, so the client must stay at its
    // address.
    adClientBridge->AddOnInit(Forwarder(OnInit));
    adClientBridge->AddOnLoad(Forwarder(OnLoad));
    adClientBridge->AddOnShow(Forwarder(OnShow));
}

}  // namespace Plinth
