#pragma once

#include "sdk/AdEventArgs.h"
#include "sdk/Event.h"

#include <optional>
#include <string>

namespace Plinth {

// What the ad client asks of a bridge: subscriptions to its three events and the four
// requests. A null text (nullopt) reaches the host as a null string.
class IAdClientBridge {
public:
    using Text = std::optional<std::string>;

    virtual ~IAdClientBridge() = default;

    virtual void AddOnInit(Event<AdEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnInit(const Event<AdEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnLoad(Event<AdEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnLoad(const Event<AdEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnShow(Event<AdEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnShow(const Event<AdEventArgs>::Subscriber& subscriber) = 0;
    virtual void initAd(const Text& appId, const Text& appKey) = 0;
    virtual void loadAd(const Text& placement) = 0;
    virtual bool isReady(const Text& placement) = 0;
    virtual void showAd(const Text& placement) = 0;
};

// The three events and their add and remove operations, shared by the bridges.
class AdBridgeEvents : public Object, public IAdClientBridge {
public:
    void AddOnInit(Event<AdEventArgs>::Subscriber s) override { OnInit.Add(std::move(s)); }
    void RemoveOnInit(const Event<AdEventArgs>::Subscriber& s) override { OnInit.Remove(s); }
    void AddOnLoad(Event<AdEventArgs>::Subscriber s) override { OnLoad.Add(std::move(s)); }
    void RemoveOnLoad(const Event<AdEventArgs>::Subscriber& s) override { OnLoad.Remove(s); }
    void AddOnShow(Event<AdEventArgs>::Subscriber s) override { OnShow.Add(std::move(s)); }
    void RemoveOnShow(const Event<AdEventArgs>::Subscriber& s) override { OnShow.Remove(s); }

    Event<AdEventArgs> OnInit;
    Event<AdEventArgs> OnLoad;
    Event<AdEventArgs> OnShow;
};

}  // namespace Plinth
