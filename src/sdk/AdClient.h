#pragma once

#include "sdk/IAdClientBridge.h"
#include "sdk/LoginClient.h"

#include <memory>

namespace Plinth {

// The scripts' way to the host's advert service: initialise it, load, ask whether a placement
// is ready and show. Not a single instance: the relay makes the one in use, and each client has
// its own bridge (and, on a device, its own Java object). Requests go straight to the bridge;
// results come back through the client's events, with the bridge as sender, on the thread the
// bridge raised them on.
class AdClient : public Object {
public:
    using Text = IAdClientBridge::Text;

    AdClient();
    AdClient(const AdClient&) = delete;
    AdClient& operator=(const AdClient&) = delete;

    void initAd(const Text& appId, const Text& appKey) { adClientBridge->initAd(appId, appKey); }
    void loadAd(const Text& placement) { adClientBridge->loadAd(placement); }
    bool isReady(const Text& placement) { return adClientBridge->isReady(placement); }
    void showAd(const Text& placement) { adClientBridge->showAd(placement); }

    // Each starts with a do-nothing subscriber, so raising one never finds it empty.
    Event<AdEventArgs> OnInit;
    Event<AdEventArgs> OnLoad;
    Event<AdEventArgs> OnShow;

    std::unique_ptr<IAdClientBridge> adClientBridge;

    // What the scripts' face keeps for this client (its events as the scripts subscribe to
    // them), made on first use there. Last, so it goes before the events it is attached to.
    std::shared_ptr<void> scriptEvents;
};

}  // namespace Plinth
