#pragma once

#include "engine/java/Class.h"
#include "engine/java/Listener.h"
#include "engine/java/Player.h"
#include "platform/ICustomerServiceSdk.h"

#include <mutex>

// The customer-service SDK of the Android host: static calls on its Java class, and a Java
// listener that the SDK calls on a thread of its own when initialisation finishes. Failed
// calls reach the caller as engine::java::Error.
class CustomerServiceSdkAndroid : public ICustomerServiceSdk {
public:
    static constexpr const char* SDK_CLASS_NAME = "com.quandrel.plinth.third.aihelp.AiHelpSdk";

    // Takes the current activity and the SDK's class; throws engine::java::Error when the
    // Android side lacks them.
    CustomerServiceSdkAndroid();

    void Init(const std::string& appKey, const std::string& domain, const std::string& appId,
              const std::string& language) override;
    void SetOnInitializedCallback(InitCallback callback) override;
    void UpdateUserInfo(const CustomerServiceUser& user) override;
    void ShowAllFAQSections(const FaqConfig& config) override;

private:
    void Deliver(const engine::java::Invocation& call);

    engine::java::Activity activity;
    engine::java::Class sdkClass;
    // The callback is set on the main thread and called on the SDK's.
    std::mutex m_callbackMutex;
    InitCallback m_callback;
    // Last, so that it goes first: no call reaches a half-destroyed SDK.
    engine::java::Listener m_listener;
};
