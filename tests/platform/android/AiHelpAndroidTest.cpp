// The customer-service manager over the stand-in Android SDK: what reaches Java, and the
// initialisation reported on the SDK's own thread.
#include "platform/AiHelpManager.h"
#include "platform/AppConfig.h"
#include "platform/CustomerServiceSdkAndroid.h"
#include "support/StandInAndroid.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using Plinth::AiHelpManager;
using testing::ElementsAre;

const std::string kSdk = "com.quandrel.plinth.third.aihelp.AiHelpSdk.";

class AiHelpAndroidTest : public testing_support::StandInAndroidTest {
protected:
    void SetUp() override {
        StandInAndroidTest::SetUp();
        SdkClass().CallStatic("reset");
    }
    static engine::java::Class SdkClass() {
        return engine::java::Class::Find(CustomerServiceSdkAndroid::SDK_CLASS_NAME);
    }
};

TEST_F(AiHelpAndroidTest, TheSdkIsInitialisedShownAndReportsOnItsOwnThread) {
    AiHelpManager manager(std::make_unique<CustomerServiceSdkAndroid>());
    manager.Init();
    EXPECT_FALSE(manager.IsInited());
    manager.Show("u-1", "玩家", "", "", 9);
    EXPECT_THAT(CallsSince(), ElementsAre(kSdk + "init(activity, " + AppConfig::GetAiHelpAppKey() +
                                              ", " + AppConfig::GetAiHelpDomain() + ", " +
                                              AppConfig::GetAiHelpAppId() + ", zh_CN)",
                                          kSdk + "setOnInitializedListener(true)",
                                          kSdk + "updateUserInfo(u-1, 玩家, , )",
                                          kSdk + "showAllFAQSections(activity, true, 2, 1002)"));

    ASSERT_TRUE(SdkClass().CallStatic<bool>("finishInit"));
    EXPECT_TRUE(manager.IsInited());
    size_t mark = Mark();
    manager.Init();
    EXPECT_EQ(Mark(), mark);
}

TEST_F(AiHelpAndroidTest, AFailingSdkCallReachesTheCaller) {
    AiHelpManager manager(std::make_unique<CustomerServiceSdkAndroid>());
    Fail(kSdk + "init", "no network");
    EXPECT_THROW(manager.Init(), engine::java::Error);
    EXPECT_FALSE(manager.IsInited());
}

}  // namespace
