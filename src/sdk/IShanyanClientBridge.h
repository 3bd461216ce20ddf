#pragma once

#include "sdk/Event.h"
#include "sdk/ShanyanEventArgs.h"

namespace Plinth {

// What the one-tap login client asks of a bridge: subscriptions to its event and the request.
class IShanyanClientBridge {
public:
    virtual ~IShanyanClientBridge() = default;

    virtual void AddOnAuth(Event<ShanyanEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnAuth(const Event<ShanyanEventArgs>::Subscriber& subscriber) = 0;
    virtual void Auth() = 0;
};

// The event and its add and remove operations, shared by the bridges.
class ShanyanBridgeEvents : public Object, public IShanyanClientBridge {
public:
    void AddOnAuth(Event<ShanyanEventArgs>::Subscriber s) override { OnAuth.Add(std::move(s)); }
    void RemoveOnAuth(const Event<ShanyanEventArgs>::Subscriber& s) override { OnAuth.Remove(s); }

    Event<ShanyanEventArgs> OnAuth;
};

}  // namespace Plinth
