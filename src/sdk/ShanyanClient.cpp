/*
 * Makes the single Shanyan client and links its bridge's result to OnAuth.
 */
#include "sdk/ShanyanClient.h"

#include "platform/AppConfig.h"
#include "sdk/ShanyanClientBridge.h"

namespace Plinth {

ShanyanClient* ShanyanClient::_instance = nullptr;

ShanyanClient& ShanyanClient::Instance() {
    // If making the bridge throws, _instance stays null and the next call tries again.
    if (_instance == nullptr)
        _instance = new ShanyanClient(AppConfig::GetShanyanAppId());
    return *_instance;
}

ShanyanClient::ShanyanClient(const std::string& appId) {
    OnAuth.Add(Ignore<ShanyanEventArgs>());
    shanyanClientBridge = ShanyanClientBridge::createInstance(appId);
    shanyanClientBridge->AddOnAuth(Forwarder(OnAuth));
}

}  // namespace Plinth
