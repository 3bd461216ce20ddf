#pragma once

#include "sdk/EventArgs.h"

#include <string>

namespace Plinth {

// The result of initialising the advert service, or of loading or showing an advert.
class AdEventArgs : public EventArgs {
public:
    AdEventArgs() = default;
    AdEventArgs(bool result, std::string message) : Result(result), Message(std::move(message)) {}

    bool Result = false;
    std::string Message;
};

}  // namespace Plinth
