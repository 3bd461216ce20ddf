/*
 * Makes the one purchase client on first use, ties the bridge's events to the client's own, and
 * links the platform service's certification requests to it. Such a request passes through
 * PurchaseCertification to Instance() and on to the bridge; a result comes back as a bridge event,
 * forwarded to the matching client event.
 */
#include "sdk/PurchaseClient.h"

#include "platform/CertificationClient.h"
#include "platform/PlatformInterfaceAndroid.h"
#include "sdk/PurchaseClientBridge.h"

namespace Plinth {

namespace {

// What the platform service holds: each request goes to the purchase client of the moment.
class PurchaseCertification final : public CertificationClient {
public:
    void GetCertInfo(const std::string& request) override {
        PurchaseClient::Instance().GetCertInfo(request);
    }
    void CheckCertInfo(const std::string& request) override {
        PurchaseClient::Instance().CheckCertInfo(request);
    }
};

}  // namespace

PurchaseClient* PurchaseClient::_instance = nullptr;

PurchaseClient& PurchaseClient::Instance() {
    if (_instance == nullptr)
        _instance = new PurchaseClient(PurchaseClientBridge::createInstance());
    return *_instance;
}

void PurchaseClient::ServeCertificationRequests() {
    // Static, because the platform service is given a pointer to it that must outlive this call.
    static PurchaseCertification certification;
    // With any other platform interface the cast gives null and nothing is registered.
    if (auto* android = dynamic_cast<PlatformInterfaceAndroid*>(&PlatformInterface::Instance()))
        android->SetCertificationClient(&certification);
}

PurchaseClient::PurchaseClient(std::unique_ptr<IPurchaseClientBridge> bridge) {
    OnInited.Add(Ignore<PurchaseInitEventArgs>());
    OnPurchased.Add(Ignore<PurchaseEventArgs>());
    OnUpdated.Add(Ignore<PurchaseUpdateEventArgs>());
    OnCertified.Add(Ignore<MessageEventArgs>());
    // The move empties the parameter, so the subscriptions below go through the member.
    purchaseClientBridge = std::move(bridge);
    purchaseClientBridge->AddOnInited(Forwarder(OnInited));
    purchaseClientBridge->AddOnPurchased(Forwarder(OnPurchased));
    purchaseClientBridge->AddOnUpdated(Forwarder(OnUpdated));
    purchaseClientBridge->AddOnCertified(Forwarder(OnCertified));
}

}  // namespace Plinth
