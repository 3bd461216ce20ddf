// The customer-service manager over an SDK that records what it is asked: the values and the
// order of the calls, the vip rules, and initialisation reported on another thread.
#include "platform/AiHelpManager.h"
#include "platform/AppConfig.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Plinth::AiHelpManager;
using testing::ElementsAre;
using testing::IsEmpty;

class RecordingSdk : public ICustomerServiceSdk {
public:
    explicit RecordingSdk(std::vector<std::string>& calls) : m_calls(calls) {}

    void Init(const std::string& appKey, const std::string& domain, const std::string& appId,
              const std::string& language) override {
        m_calls.push_back("init " + appKey + " " + domain + " " + appId + " " + language);
    }
    void SetOnInitializedCallback(InitCallback callback) override {
        m_calls.push_back("callback");
        this->callback = std::move(callback);
    }
    void UpdateUserInfo(const CustomerServiceUser& user) override {
        m_calls.push_back("user " + user.userId + "|" + user.userName + "|" + user.userTags + "|" +
                          user.customData);
    }
    void ShowAllFAQSections(const FaqConfig& config) override {
        m_calls.push_back(
            "faq button=" +
            std::to_string(config.conversation.alwaysShowHumanSupportButtonInBotPage) +
            " intent=" + std::to_string(static_cast<int>(config.conversation.conversationIntent)) +
            " moment=" + std::to_string(static_cast<int>(config.showConversationMoment)));
    }

    // The SDK reports the end of its initialisation from a thread of its own.
    void ReportInitialized() {
        std::thread([this] { callback(); }).join();
    }

    InitCallback callback;

private:
    std::vector<std::string>& m_calls;
};

class AiHelpManagerTest : public testing_support::EngineTest {
protected:
    AiHelpManagerTest() {
        auto sdk = std::make_unique<RecordingSdk>(calls);
        this->sdk = sdk.get();
        manager = std::make_unique<AiHelpManager>(std::move(sdk));
    }
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    RecordingSdk* sdk = nullptr;
    std::unique_ptr<AiHelpManager> manager;
};

TEST_F(AiHelpManagerTest, InitRepeatsUntilTheSdkReportsAndThenDoesNothing) {
    const std::string init = "init " + AppConfig::GetAiHelpAppKey() + " " +
                             AppConfig::GetAiHelpDomain() + " " + AppConfig::GetAiHelpAppId() +
                             " zh_CN";
    EXPECT_FALSE(manager->IsInited());
    manager->Init();
    EXPECT_FALSE(manager->IsInited());
    manager->Init();
    EXPECT_THAT(TakeCalls(), ElementsAre(init, "callback", init, "callback"));

    sdk->ReportInitialized();
    EXPECT_TRUE(manager->IsInited());
    sdk->ReportInitialized();  // a second report of the repeated Init
    manager->Init();
    EXPECT_THAT(TakeCalls(), IsEmpty());
    StepFrames();  // another thread's log lines reach subscribers at the next frame
    EXPECT_EQ(CountLog(engine::LogType::Info, "AIHelp init success"), 1);
}

TEST_F(AiHelpManagerTest, ShowHandsOverThePlayerThenOpensTheFaqByVip) {
    struct Row {
        int32_t vip;
        const char* faq;
    };
    const Row rows[] = {
        {0, "faq button=0 intent=1 moment=1002"}, {4, "faq button=0 intent=1 moment=1002"},
        {5, "faq button=1 intent=1 moment=1002"}, {8, "faq button=1 intent=1 moment=1002"},
        {9, "faq button=1 intent=2 moment=1002"}, {15, "faq button=1 intent=2 moment=1002"},
    };
    for (const Row& row : rows) {
        manager->Show("u-7", "小明", "whale,cn", R"({"level":12})", row.vip);  // not inited
        EXPECT_THAT(TakeCalls(), ElementsAre(R"(user u-7|小明|whale,cn|{"level":12})", row.faq))
            << "vip " << row.vip;
    }
}

}  // namespace
