/*
 * Drives the Java help-centre class through static calls and brings its initialisation event back
 * to C++. The constructor ties a Java listener to Deliver, and SetOnInitializedCallback stores the
 * callback, then hands that listener to Java. When the event comes, Deliver copies the callback
 * under m_callbackMutex and runs it on the thread that delivered the event.
 */
#include "platform/CustomerServiceSdkAndroid.h"

namespace java = engine::java;

CustomerServiceSdkAndroid::CustomerServiceSdkAndroid()
    : activity(java::CurrentActivity()),
      sdkClass(java::Class::Find(SDK_CLASS_NAME)),
      m_listener("com.quandrel.plinth.third.aihelp.AiHelpInitListener",
                 [this](const java::Invocation& call) { Deliver(call); }) {}

void CustomerServiceSdkAndroid::Init(const std::string& appKey, const std::string& domain,
                                     const std::string& appId, const std::string& language) {
    sdkClass.CallStatic("init", activity, appKey, domain, appId, language);
}

void CustomerServiceSdkAndroid::SetOnInitializedCallback(InitCallback callback) {
    {
        // Stored before the listener is registered, so an event that follows at once already finds
        // the callback. The lock ends before the Java call, which may therefore lead into Deliver
        // on this same thread.
        std::lock_guard lock(m_callbackMutex);
        m_callback = std::move(callback);
    }
    sdkClass.CallStatic("setOnInitializedListener",
                        m_listener.As<"com.quandrel.plinth.third.aihelp.AiHelpInitListener">());
}

void CustomerServiceSdkAndroid::UpdateUserInfo(const CustomerServiceUser& user) {
    sdkClass.CallStatic("updateUserInfo", user.userId, user.userName, user.userTags,
                        user.customData);
}

void CustomerServiceSdkAndroid::ShowAllFAQSections(const FaqConfig& config) {
    sdkClass.CallStatic("showAllFAQSections", activity,
                        config.conversation.alwaysShowHumanSupportButtonInBotPage,
                        static_cast<int32_t>(config.conversation.conversationIntent),
                        static_cast<int32_t>(config.showConversationMoment));
}

void CustomerServiceSdkAndroid::Deliver(const java::Invocation& call) {
    if (call.method() != "onInitialized")
        return;
    InitCallback callback;
    {
        std::lock_guard lock(m_callbackMutex);
        // The copy runs after the lock is released, so a callback may call
        // SetOnInitializedCallback itself without deadlocking on this non-recursive mutex.
        callback = m_callback;
    }
    if (callback)
        callback();
}
