#include "platform/AiHelpManager.h"

#include "engine/core/Log.h"
#include "platform/AppConfig.h"
#include "platform/CustomerServiceSdk.h"

namespace Plinth {

namespace {

constexpr int32_t kHumanButtonAboveVip = 4;
constexpr int32_t kHumanFirstFromVip = 9;

}  // namespace

AiHelpManager* AiHelpManager::_instance = nullptr;

AiHelpManager& AiHelpManager::Instance() {
    // Made once; lives until the process ends.
    if (_instance == nullptr)
        _instance = new AiHelpManager(CustomerServiceSdk::Create());
    return *_instance;
}

AiHelpManager::AiHelpManager(std::unique_ptr<ICustomerServiceSdk> sdk) : m_sdk(std::move(sdk)) {}

void AiHelpManager::Init() {
    if (inited.load())
        return;
    m_sdk->Init(AppConfig::GetAiHelpAppKey(), AppConfig::GetAiHelpDomain(),
                AppConfig::GetAiHelpAppId(), LANGUAGE);
    m_sdk->SetOnInitializedCallback([this] { OnInitialized(); });
}

// On the SDK's thread; only the first report is logged.
void AiHelpManager::OnInitialized() {
    if (!inited.exchange(true))
        engine::Log::Info("AIHelp init success");
}

void AiHelpManager::Show(const std::string& uid, const std::string& userName,
                         const std::string& tags, const std::string& customData, int32_t vip) {
    m_sdk->UpdateUserInfo({uid, userName, tags, customData});
    FaqConfig faq;
    faq.conversation.alwaysShowHumanSupportButtonInBotPage = vip > kHumanButtonAboveVip;
    faq.conversation.conversationIntent = vip < kHumanFirstFromVip
                                              ? ConversationIntent::BotSupport
                                              : ConversationIntent::HumanSupport;
    faq.showConversationMoment = ConversationMoment::Always;
    m_sdk->ShowAllFAQSections(faq);
}

}  // namespace Plinth
