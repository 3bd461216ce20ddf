/*
 * Passes purchase requests to the Java implementation object and raises the host's answers as
 * bridge events. A request returns no result of its own: what the host reports comes later through
 * one of the listener's callbacks, on the host's thread, and is packed into a record for the
 * subscribers. Init alone keeps state, to reach the host only once.
 */
#include "sdk/PurchaseClientBridgeAndroid.h"

#include "sdk/Bridges.h"

namespace Plinth {

using Self = PurchaseClientBridgeAndroid;

PurchaseClientBridgeAndroid::PurchaseClientBridgeAndroid()
    : AndroidBridge({On("initComplete", this, &Self::initComplete),
                     On("updateProducts", this, &Self::updateProducts),
                     On("purchaseComplete", this, &Self::purchaseComplete),
                     On("certificationCallback", this, &Self::certificationCallback)}) {
    androidPurchaseController = MakeImplementation(Utils::PurchaseImpClassName);
}

void PurchaseClientBridgeAndroid::Init(const Text& initParameters) {
    // Parameters given to an ignored call are dropped, even when they differ from the first ones.
    if (_inited)
        return;
    // Set only once the call returned: a failed call leaves the next Init to try again.
    androidPurchaseController.Call("initIAPs", initParameters);
    _inited = true;
}

// Does not look at _inited, so a purchase asked for before Init still goes to the host.
void PurchaseClientBridgeAndroid::Purchase(const Text& purchaseData) {
    androidPurchaseController.Call("purchase", purchaseData);
}

void PurchaseClientBridgeAndroid::Finish(const Text& finishParaters) {
    androidPurchaseController.Call("finish", finishParaters);
}

void PurchaseClientBridgeAndroid::Restore() {
    androidPurchaseController.Call("restore");
}

void PurchaseClientBridgeAndroid::GetCertInfo(const Text& param) {
    androidPurchaseController.Call("getCertificationInfo", param);
}

void PurchaseClientBridgeAndroid::CheckCertInfo(const Text& param) {
    androidPurchaseController.Call("checkCertification", param);
}

void PurchaseClientBridgeAndroid::SubmitPlayerEvent(const Text& param) {
    androidPurchaseController.Call("submitPlayerEvent", param);
}

void PurchaseClientBridgeAndroid::initComplete(std::string platform, int32_t result) {
    RaiseIfHeard(OnInited, *this, [&] {
        auto record = std::make_shared<PurchaseInitEventArgs>();
        // Moving the text out means this lambda may run only once per callback.
        record->Platform = std::move(platform);
        record->Result = result;
        return record;
    });
}

// Stays in the constructor's list so that the host's call has a handler to land in.
void PurchaseClientBridgeAndroid::updateProducts(std::string /*productsData*/) {}

// Takes Text where the other callbacks take std::string, so a null from the host stays distinct
// from an empty text.
void PurchaseClientBridgeAndroid::purchaseComplete(int32_t payType, int32_t status, Text productId,
                                                   Text orderId, Text message, Text data) {
    RaiseIfHeard(OnPurchased, *this, [&] {
        auto record = std::make_shared<PurchaseEventArgs>();
        record->PayType = payType;
        record->PurchaseStatus = status;
        record->ProductId = std::move(productId);
        record->OrderId = std::move(orderId);
        record->Message = std::move(message);
        record->Data = std::move(data);
        return record;
    });
}

// Only the host's text goes on; nothing is added to tell whether GetCertInfo or CheckCertInfo led
// to it.
void PurchaseClientBridgeAndroid::certificationCallback(std::string certInfo) {
    RaiseIfHeard(OnCertified, *this,
                 [&] { return std::make_shared<MessageEventArgs>(std::move(certInfo)); });
}

}  // namespace Plinth
