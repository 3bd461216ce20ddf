#pragma once

#include "sdk/LoginClient.h"

#include <string>

namespace Plinth {

class ShanyanEventArgs : public EventArgs {
public:
    bool Result = false;
    std::string Data;
};

// The one-tap phone login's result. Its request and bridges follow the login client's pattern.
class ShanyanClient : public Object {
public:
    static ShanyanClient& Instance() {
        static ShanyanClient* instance = new ShanyanClient;
        return *instance;
    }

    Event<ShanyanEventArgs> OnAuth;

private:
    ShanyanClient() { OnAuth.Add(Ignore<ShanyanEventArgs>()); }
};

}  // namespace Plinth
