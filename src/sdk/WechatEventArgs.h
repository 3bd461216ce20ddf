#pragma once

#include "sdk/EventArgs.h"

#include <cstdint>
#include <string>

namespace Plinth {

// A WeChat result: the authorisation code after an app authorisation, the QR-code image's path
// after a QR-code login, nothing after a share. ErrCode passes as the host reports it.
class WechatEventArgs : public EventArgs {
public:
    WechatEventArgs() = default;
    WechatEventArgs(int32_t errCode, std::string code) : ErrCode(errCode), Code(std::move(code)) {}

    int32_t ErrCode = 0;
    std::string Code;
};

}  // namespace Plinth
