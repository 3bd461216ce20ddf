/*
 * Passes advert requests to a Java object by method name and turns its listener calls back into
 * events with the bridge as sender. Results come in through the routes set up at construction,
 * except for isReady, whose answer is the Java call's own return value.
 */
#include "sdk/AdClientBridgeAndroid.h"

#include "sdk/Bridges.h"

namespace Plinth {

using Self = AdClientBridgeAndroid;

// Routes are matched by the text of the name, so a misspelt one compiles and its results are
// silently dropped.
AdClientBridgeAndroid::AdClientBridgeAndroid()
    : AndroidBridge({On("onInitResult", this, &Self::onInitResult),
                     On("onLoadResult", this, &Self::onLoadResult),
                     On("onShowResult", this, &Self::onShowResult)}) {
    // Made last, when the events and the flag exist, because Java may call back from here on.
    androidAdImpl = MakeImplementation(Utils::AdImpClassName);
}

void AdClientBridgeAndroid::initAd(const Text& appId, const Text& appKey) {
    // Only the host's report sets the flag: calls before it has answered all reach it.
    if (_inited)
        return;
    androidAdImpl.Call("initAd", appId, appKey);
}

void AdClientBridgeAndroid::loadAd(const Text& placement) {
    androidAdImpl.Call("loadAd", placement);
}

bool AdClientBridgeAndroid::isReady(const Text& placement) {
    return androidAdImpl.Call<bool>("isReady", placement);
}

void AdClientBridgeAndroid::showAd(const Text& placement) {
    androidAdImpl.Call("showAd", placement);
}

void AdClientBridgeAndroid::onInitResult(bool isSuc) {
    // Also when nobody listens: the flag decides the next initAd.
    _inited = isSuc;
    RaiseIfHeard(OnInit, *this, [&] { return std::make_shared<AdEventArgs>(isSuc, ""); });
}

void AdClientBridgeAndroid::onLoadResult(bool isSuc, std::string errorMsg) {
    // The lambda runs at most once and before this call returns, so it may move from the captured
    // parameter.
    RaiseIfHeard(OnLoad, *this,
                 [&] { return std::make_shared<AdEventArgs>(isSuc, std::move(errorMsg)); });
}

void AdClientBridgeAndroid::onShowResult(bool isSuc, std::string errorMsg) {
    RaiseIfHeard(OnShow, *this,
                 [&] { return std::make_shared<AdEventArgs>(isSuc, std::move(errorMsg)); });
}

}  // namespace Plinth
