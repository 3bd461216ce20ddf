#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/java/Error.h"
#include "host/BuglyObject.h"
#include "platform/BuglyAgent.h"
#include "platform/BuglyAgentAndroid.h"
#include "platform/CrashReport.h"
#include "support/StandInAndroid.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Level = CrashReport::CRLogLevel;

const std::string kAgent = "com.quandrel.plinth.utils.BuglyAgent.";

class CrashReportAndroidTest : public testing_support::StandInAndroidTest {};

TEST_F(CrashReportAndroidTest, SettingsReachTheAndroidClient) {
    ASSERT_NE(dynamic_cast<BuglyAgentAndroid*>(&BuglyAgent::Instance()), nullptr);
    CrashReport::InitCrashReport("0123456789");
    CrashReport::InitCrashReport("0123456789", true);
    CrashReport::InitCrashReport("0123456789", true, Level::Warning);  // the level stays here
    CrashReport::SetAppChannel("904");
    CrashReport::SetAppVersion("2.9.14");
    EXPECT_THAT(CallsSince(),
                ElementsAre(kAgent + "initCrashReport(0123456789, false)",
                            kAgent + "initCrashReport(0123456789, true)",
                            kAgent + "initCrashReport(0123456789, true)",
                            kAgent + "setAppChannel(904)", kAgent + "setAppVersion(2.9.14)"));
}

// The one test of the process-wide user id: it begins as "".
TEST_F(CrashReportAndroidTest, AUserIdIsSentOnlyWhenItChanges) {
    const std::vector<std::string> ids = {"", "u1", "u1", "u2", "u1", ""};
    for (const auto& id : ids)
        CrashReport::SetUserId(id);
    EXPECT_THAT(CallsSince(), ElementsAre(kAgent + "setUserId(u1)", kAgent + "setUserId(u2)",
                                          kAgent + "setUserId(u1)", kAgent + "setUserId()"));
    EXPECT_EQ(CrashReport::uid, "");
}

TEST_F(CrashReportAndroidTest, LogFillsNumberedPlaceholdersAndNeverFails) {
    struct Row {
        std::string format;
        std::vector<std::string> values;
        std::string sent;
    };
    const std::vector<Row> rows = {
        {"{0}", {"42"}, "42"},
        {"hp {1}/{0}", {"100", "37"}, "hp 37/100"},
        {"{0}{0}", {"ab"}, "abab"},
        {"{0} and {1}", {"x"}, "x and {1}"},  // fewer values than placeholders
        {"{0}", {}, "{0}"},
        {"{{0}} is {0}", {"v"}, "{0} is v"},  // doubled braces are single ones
        {"{", {"v"}, "{"},
        {"}", {"v"}, "}"},
        {"{0", {"v"}, "{0"},
        {"{x} {-1} { 0} {0:N2}", {"v"}, "{x} {-1} { 0} {0:N2}"},
        {"{99999999999}", {"v"}, "{99999999999}"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"中文 {0}", {"值"}, "中文 值"},
    };
    for (const auto& row : rows) {
        size_t mark = Mark();
        CrashReport::Log(Level::Error, "tag", row.format, row.values);
        EXPECT_THAT(CallsSince(mark), ElementsAre(kAgent + "log(1, tag, " + row.sent + ")"))
            << row.format;
    }
    size_t mark = Mark();
    CrashReport::Log(Level::Verbose, "tag", "", {"v"});
    EXPECT_THAT(CallsSince(mark), IsEmpty());
}

TEST_F(CrashReportAndroidTest, AFailingJavaCallReachesTheCaller) {
    Fail(kAgent + "setAppChannel", "client not ready");
    EXPECT_THROW(
        {
            try {
                CrashReport::SetAppChannel("28");
            } catch (const engine::java::Error& e) {
                EXPECT_EQ(e.message(), "client not ready");
                throw;
            }
        },
        engine::java::Error);
}

TEST_F(CrashReportAndroidTest, BuglyObjectStartsReportingWhenItComesAlive) {
    engine::GameObject::Create("BuglyObject")->AddComponent<BuglyObject>();
    std::string appId = engine::Settings::Instance().GetString("sdk.bugly.appId");
    EXPECT_THAT(CallsSince(), ElementsAre(kAgent + "initCrashReport(" + appId + ", false)",
                                          kAgent + "setAppVersion(2.9.14)"));
    StepFrames(3);
    EXPECT_EQ(CallsSince().size(), 2u);  // and does nothing afterwards
}

}  // namespace
