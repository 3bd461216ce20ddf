#pragma once

#include "engine/java/Object.h"
#include "sdk/AndroidBridge.h"
#include "sdk/IPurchaseClientBridge.h"
#include "sdk/Utils.h"

namespace Plinth {

// The bridge to the Android host's in-app payment: the Java listener of IBridgePurchase and the
// implementation object BridgePurchaseImp. The host is initialised once per process: after the
// first Init whose Java call returned, later ones are ignored, whatever the host reports.
// Requests run on the main thread; a failed Java call reaches the caller.
class PurchaseClientBridgeAndroid : public PurchaseBridgeEvents,
                                    private AndroidBridge<Utils::PurchaseListenerClassName> {
public:
    // Reads the current activity and makes the Java implementation object; throws
    // engine::java::Error when that fails.
    PurchaseClientBridgeAndroid();

    void Init(const Text& initParameters) override;
    void Purchase(const Text& purchaseData) override;
    void Finish(const Text& finishParaters) override;
    void Restore() override;
    void GetCertInfo(const Text& param) override;
    void CheckCertInfo(const Text& param) override;
    void SubmitPlayerEvent(const Text& param) override;

    // The host's callbacks, by the names the listener interface gives them.
    void initComplete(std::string platform, int32_t result);
    // No format of the product list is agreed: accepted and ignored, so OnUpdated never fires.
    void updateProducts(std::string productsData);
    void purchaseComplete(int32_t payType, int32_t status, Text productId, Text orderId,
                          Text message, Text data);
    void certificationCallback(std::string certInfo);

    engine::java::Object androidPurchaseController;

private:
    bool _inited = false;
};

}  // namespace Plinth
