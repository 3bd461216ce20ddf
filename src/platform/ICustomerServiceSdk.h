#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The player a help conversation is about.
struct CustomerServiceUser {
    std::string userId;
    std::string userName;
    std::string userTags;
    std::string customData;
};

// Who answers a conversation first.
enum class ConversationIntent : int32_t {
    BotSupport = 1,
    HumanSupport = 2,
};

// When the help centre offers to start a conversation.
enum class ConversationMoment : int32_t {
    Always = 1002,
};

struct ConversationConfig {
    bool alwaysShowHumanSupportButtonInBotPage = false;
    ConversationIntent conversationIntent = ConversationIntent::BotSupport;
};

struct FaqConfig {
    ConversationConfig conversation;
    ConversationMoment showConversationMoment = ConversationMoment::Always;
};

// The customer-service SDK: the help centre of the game's support account.
class ICustomerServiceSdk {
public:
    using InitCallback = std::function<void()>;

    virtual ~ICustomerServiceSdk() = default;

    virtual void Init(const std::string& appKey, const std::string& domain,
                      const std::string& appId, const std::string& language) = 0;
    // Called when the SDK has finished initialising, on a thread of the SDK's choice.
    virtual void SetOnInitializedCallback(InitCallback callback) = 0;
    virtual void UpdateUserInfo(const CustomerServiceUser& user) = 0;
    virtual void ShowAllFAQSections(const FaqConfig& config) = 0;
};
