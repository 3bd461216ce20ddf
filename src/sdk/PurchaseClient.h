#pragma once

#include "sdk/IPurchaseClientBridge.h"
#include "sdk/LoginClient.h"

#include <memory>

namespace Plinth {

// The scripts' way to the host's in-app payment: initialise, buy, finish a delivered purchase,
// restore, the store's certification and player events. Requests go straight to the bridge,
// their texts unchanged; results come back through the client's events, with the bridge as
// sender, on the thread the bridge raised them on. Made on the main thread by its first use
// and kept until the process ends.
class PurchaseClient : public Object {
public:
    using Text = IPurchaseClientBridge::Text;

    static PurchaseClient& Instance();

    // Sends the platform service's store certification requests (on a device) to Instance(),
    // which the first of them makes if need be. Idempotent; the platform service sits below the
    // SDK, so it cannot name this client itself.
    static void ServeCertificationRequests();

    void Init(const Text& initParameters) { purchaseClientBridge->Init(initParameters); }
    void Purchase(const Text& purchaseData) { purchaseClientBridge->Purchase(purchaseData); }
    void Finish(const Text& finishParaters) { purchaseClientBridge->Finish(finishParaters); }
    void Restore() { purchaseClientBridge->Restore(); }
    void GetCertInfo(const Text& param) { purchaseClientBridge->GetCertInfo(param); }
    void CheckCertInfo(const Text& param) { purchaseClientBridge->CheckCertInfo(param); }
    void SubmitPlayerEvent(const Text& param) { purchaseClientBridge->SubmitPlayerEvent(param); }

    // Each starts with a do-nothing subscriber, so raising one never finds it empty.
    Event<PurchaseInitEventArgs> OnInited;
    Event<PurchaseEventArgs> OnPurchased;
    Event<PurchaseUpdateEventArgs> OnUpdated;
    Event<MessageEventArgs> OnCertified;

    std::unique_ptr<IPurchaseClientBridge> purchaseClientBridge;

private:
    explicit PurchaseClient(std::unique_ptr<IPurchaseClientBridge> bridge);

    static PurchaseClient* _instance;
};

}  // namespace Plinth
