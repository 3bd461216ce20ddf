/*
 * Builds the one notification manager on first use and ties its bridge's status event to OnAuth.
 * Instance creates the object without a lock, so the first call must finish before another thread
 * makes one.
 */
#include "sdk/NotificationManager.h"

#include "engine/java/Vm.h"
#include "sdk/NotificationBridge.h"
#include "sdk/NotificationBridgeAndroid.h"

namespace Plinth {

NotificationManager* NotificationManager::_instance = nullptr;

NotificationManager& NotificationManager::Instance() {
    if (_instance == nullptr) {
        // Without a Java side there is no Android bridge to make: the default one answers.
        std::unique_ptr<INotificationBridge> bridge;
        if (engine::java::Vm::Available())
            bridge = std::make_unique<NotificationBridgeAndroid>();
        else
            bridge = std::make_unique<NotificationBridge>();
        // When making the bridge throws, this is not reached: _instance stays null and the next
        // call tries again.
        _instance = new NotificationManager(std::move(bridge));
    }
    return *_instance;
}

NotificationManager::NotificationManager(std::unique_ptr<INotificationBridge> bridge)
    : notificationBridge(std::move(bridge)) {
    OnAuth.Add(Ignore<NotificationEventArgs>());
    notificationBridge->AddOnAuth(Forwarder(OnAuth));
}

}  // namespace Plinth
