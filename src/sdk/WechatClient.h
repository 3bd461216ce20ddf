#pragma once

#include "sdk/LoginClient.h"

#include <cstdint>
#include <string>

namespace Plinth {

class WechatEventArgs : public EventArgs {
public:
    int32_t ErrCode = 0;
    std::string Code;
};

// The WeChat login's and shares' results. Its requests and bridges follow the login client's
// pattern.
class WechatClient : public Object {
public:
    static WechatClient& Instance() {
        static WechatClient* instance = new WechatClient;
        return *instance;
    }

    Event<WechatEventArgs> OnAuth;
    Event<WechatEventArgs> OnShare;
    Event<WechatEventArgs> OnQrcodeGet;
    Event<EventArgs> OnQrcodeScanned;

private:
    WechatClient() {
        OnAuth.Add(Ignore<WechatEventArgs>());
        OnShare.Add(Ignore<WechatEventArgs>());
        OnQrcodeGet.Add(Ignore<WechatEventArgs>());
        OnQrcodeScanned.Add(Ignore<EventArgs>());
    }
};

}  // namespace Plinth
