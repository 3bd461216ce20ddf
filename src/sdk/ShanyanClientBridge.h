#pragma once

#include "sdk/IShanyanClientBridge.h"

#include <memory>
#include <string>

namespace Plinth {

// The bridge where no Android host exists: a login is answered at once, on the caller's
// thread, as failed with no data.
class ShanyanClientBridge : public ShanyanBridgeEvents {
public:
    // The Android bridge, made for the Shanyan app `appId`, when this process has an Android
    // side, else this one.
    static std::unique_ptr<IShanyanClientBridge> createInstance(const std::string& appId);

    void Auth() override;
};

}  // namespace Plinth
