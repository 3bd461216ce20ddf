/*
 * Defines the WeChat bridge as an interface for the client and a base class that keeps the four
 * subscriber lists. A concrete bridge inherits the lists, implements the three requests and raises
 * an event with itself as sender, which deriving from Object makes possible. Subscribe before
 * sending a request, because a raise reaches just the subscribers present when it begins.
 */
#pragma once

#include "sdk/Event.h"
#include "sdk/WechatEventArgs.h"

#include <optional>
#include <string>

namespace Plinth {

// What the WeChat client asks of a bridge: subscriptions to its four events and the three
// requests. A null text (nullopt) reaches the host as a null string.
class IWechatClientBridge {
public:
    using Text = std::optional<std::string>;

    virtual ~IWechatClientBridge() = default;

    virtual void AddOnAuth(Event<WechatEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnAuth(const Event<WechatEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnShare(Event<WechatEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnShare(const Event<WechatEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnQrcodeGet(Event<WechatEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnQrcodeGet(const Event<WechatEventArgs>::Subscriber& subscriber) = 0;
    // Takes the plain EventArgs type, as this event carries no data.
    virtual void AddOnQrcodeScanned(Event<EventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnQrcodeScanned(const Event<EventArgs>::Subscriber& subscriber) = 0;
    // Both parameters have the same type, so swapping them compiles without a warning.
    virtual void Auth(const Text& scope, const Text& state) = 0;
    // The one request here that answers by return value instead of through an event.
    virtual bool IsInstalled() = 0;
    virtual void QrcodeAuth(const Text& appId, const Text& timeStamp, const Text& signature) = 0;
};

// The four events and their add and remove operations, shared by the bridges.
class WechatBridgeEvents : public Object, public IWechatClientBridge {
public:
    void AddOnAuth(Event<WechatEventArgs>::Subscriber s) override { OnAuth.Add(std::move(s)); }
    void RemoveOnAuth(const Event<WechatEventArgs>::Subscriber& s) override { OnAuth.Remove(s); }
    void AddOnShare(Event<WechatEventArgs>::Subscriber s) override { OnShare.Add(std::move(s)); }
    void RemoveOnShare(const Event<WechatEventArgs>::Subscriber& s) override { OnShare.Remove(s); }
    void AddOnQrcodeGet(Event<WechatEventArgs>::Subscriber s) override {
        OnQrcodeGet.Add(std::move(s));
    }
    void RemoveOnQrcodeGet(const Event<WechatEventArgs>::Subscriber& s) override {
        // Removes the last occurrence, so a subscriber added twice still gets one call per raise.
        OnQrcodeGet.Remove(s);
    }
    void AddOnQrcodeScanned(Event<EventArgs>::Subscriber s) override {
        OnQrcodeScanned.Add(std::move(s));
    }
    void RemoveOnQrcodeScanned(const Event<EventArgs>::Subscriber& s) override {
        OnQrcodeScanned.Remove(s);
    }

    // This event and the next two share a record type, so the compiler accepts a subscriber
    // attached to the wrong one.
    Event<WechatEventArgs> OnAuth;
    Event<WechatEventArgs> OnShare;
    Event<WechatEventArgs> OnQrcodeGet;
    Event<EventArgs> OnQrcodeScanned;
};

}  // namespace Plinth
