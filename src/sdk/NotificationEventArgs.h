#pragma once

#include "sdk/EventArgs.h"

#include <cstdint>

namespace Plinth {

// What the host says of the player's notification permission. The Android host tells only
// Authorized or Unknown (switched off); Denied is the answer where no Android host exists.
enum class NotificationAuthStatus : int32_t {
    Unknown = 0,
    Authorized = 1,
    Denied = 2,
    Error = 3,
};

// The permission's status, a NotificationAuthStatus number.
class NotificationEventArgs : public EventArgs {
public:
    NotificationEventArgs() = default;
    explicit NotificationEventArgs(NotificationAuthStatus status)
        : Status(static_cast<int32_t>(status)) {}

    int32_t Status = 0;
};

}  // namespace Plinth
