/*
 * Passes the login request to the Java object and raises the host's later answer through OnAuth,
 * with one channel test deciding both whether that object is made and whether it is called.
 */
#include "sdk/ShanyanClientBridgeAndroid.h"

#include "platform/Channels.h"
#include "platform/PlatformInterface.h"
#include "sdk/Bridges.h"

namespace Plinth {

namespace {

// Asked at every use, as the platform service answers it.
bool SwitchedOff() {
    const int32_t channel = PlatformInterface::Instance().GetChannel();
    return channel == Quandrel::M4399 || channel == Quandrel::QIHOO;
}

}  // namespace

ShanyanClientBridgeAndroid::ShanyanClientBridgeAndroid(const std::string& appId)
    : AndroidBridge({On("onAuthCallback", this, &ShanyanClientBridgeAndroid::onAuthCallback)}) {
    if (!SwitchedOff())
        androidShanyanImp = MakeImplementation(Utils::ShanyanImpClassName, appId);
}

void ShanyanClientBridgeAndroid::Auth() {
    // On these channels the constructor left androidShanyanImp empty, so the test has to come
    // before the call.
    if (!SwitchedOff())
        androidShanyanImp.Call("auth");
}

void ShanyanClientBridgeAndroid::onAuthCallback(bool result, std::string data) {
    RaiseIfHeard(OnAuth, *this,
                 [&] { return std::make_shared<ShanyanEventArgs>(result, std::move(data)); });
}

}  // namespace Plinth
