#pragma once

#include "engine/java/Object.h"
#include "sdk/AndroidBridge.h"
#include "sdk/IShanyanClientBridge.h"
#include "sdk/Utils.h"

#include <string>

namespace Plinth {

// The bridge to the Android host's one-tap phone login: the Java listener of IBridgeShanyan and
// the implementation object BridgeShanyanImp. The service is off on channels 123 and 21: there
// no Java object is made and Auth does nothing, so no result ever follows. A failed Java call
// reaches the caller.
class ShanyanClientBridgeAndroid : public ShanyanBridgeEvents,
                                   private AndroidBridge<Utils::ShanyanListenerClassName> {
public:
    // Off the two channels: reads the current activity and makes the Java implementation object
    // for `appId`; throws engine::java::Error when that fails.
    explicit ShanyanClientBridgeAndroid(const std::string& appId);

    void Auth() override;

    // The host's callback, by the name the listener interface gives it.
    void onAuthCallback(bool result, std::string data);

    engine::java::Object androidShanyanImp;  // empty on the two channels
};

}  // namespace Plinth
