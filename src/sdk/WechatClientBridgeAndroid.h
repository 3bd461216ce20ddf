#pragma once

#include "engine/java/Object.h"
#include "sdk/AndroidBridge.h"
#include "sdk/IWechatClientBridge.h"
#include "sdk/Utils.h"

#include <string>

namespace Plinth {

// The bridge to the Android host's WeChat login and shares: the Java listener of IBridgeWechat
// and the implementation object BridgeWechatImp, made for one WeChat app. A failed Java call
// reaches the caller.
class WechatClientBridgeAndroid : public WechatBridgeEvents,
                                  private AndroidBridge<Utils::WechatListenerClassName> {
public:
    // Reads the current activity and makes the Java implementation object for `appId`; throws
    // engine::java::Error when that fails.
    explicit WechatClientBridgeAndroid(const std::string& appId);

    void Auth(const Text& scope, const Text& state) override;
    bool IsInstalled() override;
    void QrcodeAuth(const Text& appId, const Text& timeStamp, const Text& signature) override;

    // The host's callbacks, by the names the listener interface gives them.
    void onAuthCallback(int32_t errCode, std::string code);
    void onShareCallback(int32_t errCode);
    void onAuthGotQrcode(int32_t errCode, std::string path);
    void onQrcodeScanned();

    engine::java::Object androidWechatImp;
};

}  // namespace Plinth
