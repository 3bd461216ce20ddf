#pragma once

#include "sdk/EventArgs.h"

#include <string>

namespace Plinth {

// The one-tap phone login's result; Data is the service's answer, which the scripts pass on.
class ShanyanEventArgs : public EventArgs {
public:
    ShanyanEventArgs() = default;
    ShanyanEventArgs(bool result, std::string data) : Result(result), Data(std::move(data)) {}

    bool Result = false;
    std::string Data;
};

}  // namespace Plinth
