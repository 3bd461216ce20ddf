#include "host/DownloadSize.h"
#include "host/LuaManager.h"
#include "host/VersionCheck.h"
#include "platform/PlatformInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

class PhonePlatform : public PlatformInterface {
public:
    int32_t GetChannel() override { return 21; }
    std::string GetOSName() override { return "Android OS 13"; }
    std::string GetOSVersion() override { return "13 \"T\"\\\n"; }
    std::string GetDeviceModel() override { return "Pixel 7"; }
};

TEST(VersionCheck, TheBodyAndTheIdentityHeaderFollowTheirFormats) {
    PhonePlatform phone;
    EXPECT_EQ(VersionCheck::ClientIdentity(phone),
              "ver(1.0);game(vesk#C21#2.9.14#adr);device(Android OS 13#Pixel 7#stock#13 \"T\"\\\n);"
              "system(CN#46007#zh)");
    // Without spaces, keys in order, the version escaped as JSON text.
    EXPECT_EQ(VersionCheck::Body(phone.GetOSVersion()),
              R"({"cmd":"upgradeClient","data":{"systemVersion":"13 \"T\"\\\n"}})");
    EXPECT_EQ(VersionCheck::Body("中文 13"),
              "{\"cmd\":\"upgradeClient\",\"data\":{\"systemVersion\":\"中文 13\"}}");
}

TEST(VersionCheck, OnlyTheNumberOneAsksForANewBuild) {
    struct Case {
        const char* body;
        std::optional<bool> required;  // nothing: the answer is no gateway answer at all
        const char* ipaUrl;
    };
    const Case cases[] = {
        {R"({"data":{"newVersion":1,"ipaUrl":"https://x/vesk.apk"}})", true, "https://x/vesk.apk"},
        {R"({"data":{"newVersion":1.0}})", true, ""},
        {R"({"data":{"newVersion":1,"ipaUrl":42}})", true, "42"},
        {R"({"data":{"newVersion":1,"ipaUrl":{"a":1}}})", true, ""},
        {R"({"data":{"newVersion":"1","ipaUrl":"https://x/vesk.apk"}})", false,
         "https://x/vesk.apk"},
        {R"({"data":{"newVersion":true}})", false, ""},
        {R"({"data":{"newVersion":2}})", false, ""},
        {R"({"data":{}})", false, ""},
        {R"({"data":7})", false, ""},
        {R"({"code":0})", false, ""},
        {"<html>502</html>", std::nullopt, ""},
        {"[1]", std::nullopt, ""},
        {"", std::nullopt, ""},
        {R"({"data":{"newVersion":1}} trailing)", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto answer = VersionCheck::ReadAnswer(c.body);
        ASSERT_EQ(answer.has_value(), c.required.has_value());
        if (!answer)
            continue;
        EXPECT_EQ(answer->newVersionRequired, *c.required);
        EXPECT_EQ(answer->ipaUrl, c.ipaUrl);
    }
    // Deeply nested answers are refused, not a crash.
    EXPECT_FALSE(VersionCheck::ReadAnswer(std::string(60000, '[')));
}

TEST(DownloadSize, KilobytesUntilMoreThan1024ThenWholeMegabytes) {
    struct Case {
        uint64_t bytes;
        float fraction;
        const char* text;
    };
    const Case cases[] = {
        {1000, 0.5f, "正在下载:0.00KB/0.00KB"},
        {1048576, 0.5f, "正在下载:512.00KB/1,024.00KB"},
        {1048576, 0.999f, "正在下载:1,022.00KB/1,024.00KB"},  // cut toward zero
        {1049600, 1.0f, "正在下载:1.00M/1.00M"},
        {5 * 1048576 - 1, 0.5f, "正在下载:2.00M/4.00M"},
        {uint64_t{3000} * 1048576, 0.25f, "正在下载:750.00M/3,000.00M"},
        {uint64_t{1234567} * 1048576, 0.0f, "正在下载:0.00M/1,234,567.00M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadSize::Of(c.bytes).ProgressText(c.fraction), c.text) << c.bytes;
}

}  // namespace
