#pragma once

#include "sdk/EventArgs.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Plinth {

// The payment's initialisation result; the meaning of Result is agreed with the host.
class PurchaseInitEventArgs : public EventArgs {
public:
    std::string Platform;
    int32_t Result = 0;
};

// One purchase's result. The host may leave any text null, and a null text reaches the scripts
// as nil: the host's texts pass unchanged.
class PurchaseEventArgs : public EventArgs {
public:
    int32_t PayType = 0;
    int32_t PurchaseStatus = 0;
    std::optional<std::string> ProductId;
    std::optional<std::string> OrderId;
    std::optional<std::string> Message;
    std::optional<std::string> Data;
};

// A product's store listing. No bridge fills it yet: the Android host's product lists are
// accepted and ignored.
class PurchaseUpdateEventArgs : public EventArgs {
public:
    std::string ProductId;
    std::string Symbol;
    std::string Price;
    std::string CurrencyCode;
    std::string CountryCode;
};

}  // namespace Plinth
