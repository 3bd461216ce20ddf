/*
 * Separates what a purchase client calls from what a bridge must store. The client holds the
 * interface, adds its subscribers through it and then sends requests; a concrete bridge derives
 * from the second class, which implements the subscriptions, and has just the requests left to
 * write. Since no request returns a value, a result can reach the client only through the events.
 */
#pragma once

#include "sdk/Event.h"
#include "sdk/PurchaseEventArgs.h"

#include <optional>
#include <string>

namespace Plinth {

// What the purchase client asks of a bridge: subscriptions to its four events and the seven
// requests. A null text (nullopt) reaches the host as a null string.
class IPurchaseClientBridge {
public:
    using Text = std::optional<std::string>;

    // Virtual because a bridge is owned and deleted through a pointer to this interface.
    virtual ~IPurchaseClientBridge() = default;

    virtual void AddOnInited(Event<PurchaseInitEventArgs>::Subscriber subscriber) = 0;
    // Matches by identity: pass the very subscriber that was added, as a new one made from the
    // same function is not found.
    virtual void RemoveOnInited(const Event<PurchaseInitEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnPurchased(Event<PurchaseEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnPurchased(const Event<PurchaseEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnUpdated(Event<PurchaseUpdateEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnUpdated(const Event<PurchaseUpdateEventArgs>::Subscriber& subscriber) = 0;
    virtual void AddOnCertified(Event<MessageEventArgs>::Subscriber subscriber) = 0;
    virtual void RemoveOnCertified(const Event<MessageEventArgs>::Subscriber& subscriber) = 0;
    virtual void Init(const Text& initParameters) = 0;
    // The parameter is optional, so an empty text and no text are different requests.
    virtual void Purchase(const Text& purchaseData) = 0;
    virtual void Finish(const Text& finishParaters) = 0;
    virtual void Restore() = 0;
    virtual void GetCertInfo(const Text& param) = 0;
    virtual void CheckCertInfo(const Text& param) = 0;
    virtual void SubmitPlayerEvent(const Text& param) = 0;
};

// The four events and their add and remove operations, shared by the bridges.
class PurchaseBridgeEvents : public Object, public IPurchaseClientBridge {
public:
    void AddOnInited(Event<PurchaseInitEventArgs>::Subscriber s) override {
        OnInited.Add(std::move(s));
    }
    void RemoveOnInited(const Event<PurchaseInitEventArgs>::Subscriber& s) override {
        // The result of Remove is dropped, so the caller isn't told when the subscriber was not in
        // the list.
        OnInited.Remove(s);
    }
    void AddOnPurchased(Event<PurchaseEventArgs>::Subscriber s) override {
        // Duplicates are kept: a subscriber added twice runs twice per raise, and one removal
        // leaves it running once.
        OnPurchased.Add(std::move(s));
    }
    void RemoveOnPurchased(const Event<PurchaseEventArgs>::Subscriber& s) override {
        OnPurchased.Remove(s);
    }
    void AddOnUpdated(Event<PurchaseUpdateEventArgs>::Subscriber s) override {
        OnUpdated.Add(std::move(s));
    }
    void RemoveOnUpdated(const Event<PurchaseUpdateEventArgs>::Subscriber& s) override {
        OnUpdated.Remove(s);
    }
    void AddOnCertified(Event<MessageEventArgs>::Subscriber s) override {
        OnCertified.Add(std::move(s));
    }
    void RemoveOnCertified(const Event<MessageEventArgs>::Subscriber& s) override {
        OnCertified.Remove(s);
    }

    // The events start with no subscribers, so RaiseIfHeard builds no record until the first Add.
    Event<PurchaseInitEventArgs> OnInited;
    Event<PurchaseEventArgs> OnPurchased;
    Event<PurchaseUpdateEventArgs> OnUpdated;
    Event<MessageEventArgs> OnCertified;
};

}  // namespace Plinth
