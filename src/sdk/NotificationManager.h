#pragma once

#include "sdk/LoginClient.h"

#include <cstdint>

namespace Plinth {

class NotificationEventArgs : public EventArgs {
public:
    int32_t Status = 0;
};

// The notification permission's status. Its requests and bridges follow the login client's
// pattern.
class NotificationManager : public Object {
public:
    static NotificationManager& Instance() {
        static NotificationManager* instance = new NotificationManager;
        return *instance;
    }

    Event<NotificationEventArgs> OnAuth;

private:
    NotificationManager() { OnAuth.Add(Ignore<NotificationEventArgs>()); }
};

}  // namespace Plinth
