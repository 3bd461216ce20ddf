#include "platform/CustomerServiceSdk.h"

#include "engine/core/Log.h"
#include "engine/java/Error.h"
#include "engine/java/Vm.h"
#include "platform/CustomerServiceSdkAndroid.h"

std::unique_ptr<ICustomerServiceSdk> CustomerServiceSdk::Create() {
    if (engine::java::Vm::Available()) {
        try {
            return std::make_unique<CustomerServiceSdkAndroid>();
        } catch (const engine::java::Error& e) {
            // Help is not worth failing the game's start for: there is none instead.
            engine::Log::Error("AiHelpManager: the Android side has no customer service: {}",
                               e.what());
        }
    }
    return std::make_unique<CustomerServiceSdk>();
}
