#include "sdk/WechatClient.h"

#include "platform/AppConfig.h"
#include "sdk/WechatClientBridge.h"

namespace Plinth {

WechatClient* WechatClient::_instance = nullptr;

WechatClient& WechatClient::Instance() {
    if (_instance == nullptr)
        _instance = new WechatClient(AppConfig::GetWechatAppId());
    return *_instance;
}

WechatClient::WechatClient(const std::string& appId) {
    OnAuth.Add(Ignore<WechatEventArgs>());
    OnShare.Add(Ignore<WechatEventArgs>());
    OnQrcodeGet.Add(Ignore<WechatEventArgs>());
    OnQrcodeScanned.Add(Ignore<EventArgs>());
    wechatClientBridge = WechatClientBridge::createInstance(appId);
    wechatClientBridge->AddOnAuth(Forwarder(OnAuth));
    wechatClientBridge->AddOnShare(Forwarder(OnShare));
    wechatClientBridge->AddOnQrcodeGet(Forwarder(OnQrcodeGet));
    wechatClientBridge->AddOnQrcodeScanned(Forwarder(OnQrcodeScanned));
}

void WechatClient::QrcodeAuth(const Text& timeStamp, const Text& signature) {
    wechatClientBridge->QrcodeAuth(AppConfig::GetWechatAppId(), timeStamp, signature);
}

}  // namespace Plinth
