#pragma once

#include "sdk/LoginClient.h"

#include <string>

namespace Plinth {

class AdEventArgs : public EventArgs {
public:
    bool Result = false;
    std::string Message;
};

// The advert service's results. Not a single instance: the relay makes the one in use. Its
// requests and bridges follow the login client's pattern.
class AdClient : public Object {
public:
    AdClient() {
        OnInit.Add(Ignore<AdEventArgs>());
        OnLoad.Add(Ignore<AdEventArgs>());
        OnShow.Add(Ignore<AdEventArgs>());
    }

    Event<AdEventArgs> OnInit;
    Event<AdEventArgs> OnLoad;
    Event<AdEventArgs> OnShow;
};

}  // namespace Plinth
