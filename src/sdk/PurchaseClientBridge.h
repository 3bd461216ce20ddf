#pragma once

#include "sdk/IPurchaseClientBridge.h"

#include <memory>

namespace Plinth {

// The bridge where no Android host exists: every request does nothing and no event follows.
class PurchaseClientBridge : public PurchaseBridgeEvents {
public:
    // The Android bridge when this process has an Android side, else this one.
    static std::unique_ptr<IPurchaseClientBridge> createInstance();

    void Init(const Text&) override {}
    void Purchase(const Text&) override {}
    void Finish(const Text&) override {}
    void Restore() override {}
    void GetCertInfo(const Text&) override {}
    void CheckCertInfo(const Text&) override {}
    void SubmitPlayerEvent(const Text&) override {}
};

}  // namespace Plinth
