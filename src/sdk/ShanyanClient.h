#pragma once

#include "sdk/IShanyanClientBridge.h"
#include "sdk/LoginClient.h"

#include <memory>
#include <string>

namespace Plinth {

// The scripts' way to the one-tap phone login: one request and its result. The Shanyan app is
// read from the settings when the client is made. The request goes straight to the bridge; the
// result comes back through OnAuth, with the bridge as sender, on the thread the bridge raised
// it on. Made on the main thread by its first use and kept until the process ends.
class ShanyanClient : public Object {
public:
    static ShanyanClient& Instance();

    void Auth() { shanyanClientBridge->Auth(); }

    // Starts with a do-nothing subscriber, so raising it never finds it empty.
    Event<ShanyanEventArgs> OnAuth;

    std::unique_ptr<IShanyanClientBridge> shanyanClientBridge;

private:
    explicit ShanyanClient(const std::string& appId);

    static ShanyanClient* _instance;
};

}  // namespace Plinth
