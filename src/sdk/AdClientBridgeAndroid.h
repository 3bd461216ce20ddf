#pragma once

#include "engine/java/Object.h"
#include "sdk/AndroidBridge.h"
#include "sdk/IAdClientBridge.h"
#include "sdk/Utils.h"

#include <atomic>

namespace Plinth {

// The bridge to the Android host's advert service: the Java listener of IBridgeAdvertisement
// and the implementation object BridgeAdvertisementImp. initAd reaches the host until it has
// reported a successful initialisation, and again after a later failed report. A failed Java
// call reaches the caller.
class AdClientBridgeAndroid : public AdBridgeEvents,
                              private AndroidBridge<Utils::AdListenerClassName> {
public:
    // Reads the current activity and makes the Java implementation object; throws
    // engine::java::Error when that fails.
    AdClientBridgeAndroid();

    void initAd(const Text& appId, const Text& appKey) override;
    void loadAd(const Text& placement) override;
    bool isReady(const Text& placement) override;
    void showAd(const Text& placement) override;

    // The host's callbacks, by the names the listener interface gives them.
    void onInitResult(bool isSuc);
    void onLoadResult(bool isSuc, std::string errorMsg);
    void onShowResult(bool isSuc, std::string errorMsg);

    engine::java::Object androidAdImpl;

private:
    // Written by the host's thread, read by the requests' (the main thread).
    std::atomic<bool> _inited{false};
};

}  // namespace Plinth
