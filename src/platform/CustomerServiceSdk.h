#pragma once

#include "platform/ICustomerServiceSdk.h"

#include <memory>

// The SDK where no Android side exists: there is no help centre, so it never reports that it
// initialised and shows nothing.
class CustomerServiceSdk : public ICustomerServiceSdk {
public:
    // The Android SDK when this process has an Android side that offers it, else this one.
    static std::unique_ptr<ICustomerServiceSdk> Create();

    void Init(const std::string&, const std::string&, const std::string&,
              const std::string&) override {}
    void SetOnInitializedCallback(InitCallback) override {}
    void UpdateUserInfo(const CustomerServiceUser&) override {}
    void ShowAllFAQSections(const FaqConfig&) override {}
};
