#include "sdk/WechatClientBridge.h"

#include "sdk/Bridges.h"
#include "sdk/WechatClientBridgeAndroid.h"

namespace Plinth {

std::unique_ptr<IWechatClientBridge> WechatClientBridge::createInstance(const std::string& appId) {
    return ChooseBridge<IWechatClientBridge, WechatClientBridge>(
        [&] { return std::make_unique<WechatClientBridgeAndroid>(appId); });
}

void WechatClientBridge::Auth(const Text& /*scope*/, const Text& /*state*/) {
    RaiseIfHeard(OnAuth, *this,
                 [] { return std::make_shared<WechatEventArgs>(999, "Not Supported."); });
}

void WechatClientBridge::QrcodeAuth(const Text& /*appId*/, const Text& /*timeStamp*/,
                                    const Text& /*signature*/) {
    RaiseIfHeard(OnQrcodeGet, *this, [] { return std::make_shared<WechatEventArgs>(-3, ""); });
}

}  // namespace Plinth
