#pragma once

#include "sdk/EventArgs.h"

#include <cstdint>
#include <string>

namespace Plinth {

// The result of an account login, as the host reports it; the meanings of SoicalType and
// UniqueId are agreed between the scripts and the host.
class LoginEventArgs : public EventArgs {
public:
    bool Success = false;
    int32_t SoicalType = 0;
    std::string UniqueId;
    std::string Message;
};

}  // namespace Plinth
