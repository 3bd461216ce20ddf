#include "sdk/LoginClientBridge.h"

#include "engine/java/Vm.h"
#include "sdk/LoginClientBridgeAndroid.h"

namespace Plinth {

std::unique_ptr<ILoginClientBridge> LoginClientBridge::createInstance() {
    if (engine::java::Vm::Available())
        return std::make_unique<LoginClientBridgeAndroid>();
    return std::make_unique<LoginClientBridge>();
}

void LoginClientBridge::Login(const std::optional<std::string>& /*param*/) {
    if (!OnLogin.HasSubscribers())
        return;
    auto record = std::make_shared<LoginEventArgs>();
    record->Message = "Not Support.";
    OnLogin.Raise(*this, record);
}

}  // namespace Plinth
