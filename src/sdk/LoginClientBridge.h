#pragma once

#include "sdk/ILoginClientBridge.h"

#include <memory>

namespace Plinth {

// The bridge where no Android host exists: a login is answered at once, on the caller's thread,
// as unsupported; a logout does nothing.
class LoginClientBridge : public LoginBridgeEvents {
public:
    // The Android bridge when this process has an Android side, else this one.
    static std::unique_ptr<ILoginClientBridge> createInstance();

    void Login(const std::optional<std::string>& param) override;
    void Logout() override {}
};

}  // namespace Plinth
