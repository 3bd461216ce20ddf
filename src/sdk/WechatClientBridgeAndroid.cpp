#include "sdk/WechatClientBridgeAndroid.h"

#include "sdk/Bridges.h"

namespace Plinth {

namespace {

void Raise(const Event<WechatEventArgs>& event, const Object& sender, int32_t errCode,
           std::string code) {
    RaiseIfHeard(event, sender,
                 [&] { return std::make_shared<WechatEventArgs>(errCode, std::move(code)); });
}

}  // namespace

using Self = WechatClientBridgeAndroid;

WechatClientBridgeAndroid::WechatClientBridgeAndroid(const std::string& appId)
    : AndroidBridge({On("onAuthCallback", this, &Self::onAuthCallback),
                     On("onShareCallback", this, &Self::onShareCallback),
                     On("onAuthGotQrcode", this, &Self::onAuthGotQrcode),
                     On("onQrcodeScanned", this, &Self::onQrcodeScanned)}) {
    androidWechatImp = MakeImplementation(Utils::WechatImpClassName, appId);
}

void WechatClientBridgeAndroid::Auth(const Text& scope, const Text& state) {
    androidWechatImp.Call("auth", scope, state);
}

bool WechatClientBridgeAndroid::IsInstalled() {
    return androidWechatImp.Call<bool>("isWechatInstalled");
}

void WechatClientBridgeAndroid::QrcodeAuth(const Text& appId, const Text& timeStamp,
                                           const Text& signature) {
    androidWechatImp.Call("qrcodeAuth", appId, timeStamp, signature);
}

void WechatClientBridgeAndroid::onAuthCallback(int32_t errCode, std::string code) {
    Raise(OnAuth, *this, errCode, std::move(code));
}

void WechatClientBridgeAndroid::onShareCallback(int32_t errCode) {
    // A share carries no code: empty, never null.
    Raise(OnShare, *this, errCode, "");
}

void WechatClientBridgeAndroid::onAuthGotQrcode(int32_t errCode, std::string path) {
    Raise(OnQrcodeGet, *this, errCode, std::move(path));
}

void WechatClientBridgeAndroid::onQrcodeScanned() {
    RaiseIfHeard(OnQrcodeScanned, *this, [] { return EventArgs::Empty(); });
}

}  // namespace Plinth
