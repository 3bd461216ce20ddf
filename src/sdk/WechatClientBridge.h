#pragma once

#include "sdk/IWechatClientBridge.h"

#include <memory>
#include <string>

namespace Plinth {

// The bridge where no Android host exists: an authorisation is answered at once, on the
// caller's thread, with ErrCode 999 and "Not Supported."; a QR-code login with ErrCode -3 and
// no image; WeChat is never installed.
class WechatClientBridge : public WechatBridgeEvents {
public:
    // The Android bridge, made for the WeChat app `appId`, when this process has an Android
    // side, else this one.
    static std::unique_ptr<IWechatClientBridge> createInstance(const std::string& appId);

    void Auth(const Text& scope, const Text& state) override;
    bool IsInstalled() override { return false; }
    void QrcodeAuth(const Text& appId, const Text& timeStamp, const Text& signature) override;
};

}  // namespace Plinth
