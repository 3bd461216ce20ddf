#pragma once

#include "sdk/IAdClientBridge.h"

#include <memory>

namespace Plinth {

// The bridge where no Android host exists: initialising, loading and showing are answered at
// once, on the caller's thread, as unsupported; no placement is ever ready.
class AdClientBridge : public AdBridgeEvents {
public:
    // The Android bridge when this process has an Android side, else this one.
    static std::unique_ptr<IAdClientBridge> createInstance();

    void initAd(const Text& appId, const Text& appKey) override;
    void loadAd(const Text& placement) override;
    bool isReady(const Text&) override { return false; }
    void showAd(const Text& placement) override;
};

}  // namespace Plinth
