#pragma once

#include "engine/java/Vm.h"
#include "sdk/Event.h"

#include <memory>
#include <utility>

namespace Plinth {

// Raises `event` with `sender` and the record `make()` builds, only when the event has a
// subscriber: a result that nobody hears costs no record.
template <typename R, typename Make>
void RaiseIfHeard(const Event<R>& event, const Object& sender, Make&& make) {
    if (event.HasSubscribers())
        event.Raise(sender, std::forward<Make>(make)());
}

// How every client's createInstance picks its bridge: the Android bridge that `makeAndroid`
// makes when this process has a Java VM, else the default bridge `Default`. A failure to make
// the Android bridge reaches the caller.
template <typename Interface, typename Default, typename MakeAndroid>
std::unique_ptr<Interface> ChooseBridge(MakeAndroid&& makeAndroid) {
    if (engine::java::Vm::Available())
        return std::forward<MakeAndroid>(makeAndroid)();
    return std::make_unique<Default>();
}

}  // namespace Plinth
