#pragma once

#include "sdk/LoginClient.h"

#include <cstdint>
#include <string>

namespace Plinth {

class PurchaseInitEventArgs : public EventArgs {
public:
    std::string Platform;
    int32_t Result = 0;
};

class PurchaseEventArgs : public EventArgs {
public:
    int32_t PayType = 0;
    int32_t PurchaseStatus = 0;
    std::string ProductId;
    std::string OrderId;
    std::string Message;
    std::string Data;
};

class PurchaseUpdateEventArgs : public EventArgs {
public:
    std::string ProductId;
    std::string Symbol;
    std::string Price;
    std::string CurrencyCode;
    std::string CountryCode;
};

// The in-app payment's results. Its requests and bridges follow the login client's pattern.
class PurchaseClient : public Object {
public:
    static PurchaseClient& Instance() {
        static PurchaseClient* instance = new PurchaseClient;
        return *instance;
    }

    Event<PurchaseInitEventArgs> OnInited;
    Event<PurchaseEventArgs> OnPurchased;
    Event<PurchaseUpdateEventArgs> OnUpdated;
    Event<MessageEventArgs> OnCertified;

private:
    PurchaseClient() {
        OnInited.Add(Ignore<PurchaseInitEventArgs>());
        OnPurchased.Add(Ignore<PurchaseEventArgs>());
        OnUpdated.Add(Ignore<PurchaseUpdateEventArgs>());
        OnCertified.Add(Ignore<MessageEventArgs>());
    }
};

}  // namespace Plinth
