#pragma once

#include "sdk/IWechatClientBridge.h"
#include "sdk/LoginClient.h"

#include <memory>
#include <string>

namespace Plinth {

// The scripts' way to WeChat: login by the WeChat app or by QR code, whether WeChat is
// installed, and the results of the shares the host makes. The WeChat app is the current
// channel's, read when the client is made and again at each QR-code login. Requests go straight
// to the bridge; results come back through the client's events, unchanged (ErrCode is not
// inspected), with the bridge as sender, on the thread the bridge raised them on. Made on the
// main thread by its first use and kept until the process ends.
class WechatClient : public Object {
public:
    using Text = IWechatClientBridge::Text;

    static WechatClient& Instance();

    void Auth(const Text& scope, const Text& state) { wechatClientBridge->Auth(scope, state); }
    bool IsInstalled() { return wechatClientBridge->IsInstalled(); }
    void QrcodeAuth(const Text& timeStamp, const Text& signature);

    // Each starts with a do-nothing subscriber, so raising one never finds it empty.
    Event<WechatEventArgs> OnAuth;
    Event<WechatEventArgs> OnShare;
    Event<WechatEventArgs> OnQrcodeGet;
    Event<EventArgs> OnQrcodeScanned;

    std::unique_ptr<IWechatClientBridge> wechatClientBridge;

private:
    explicit WechatClient(const std::string& appId);

    static WechatClient* _instance;
};

}  // namespace Plinth
