#include "engine/java/Error.h"
#include "engine/lua/Lua.h"
#include "storage/UserDefault.h"
#include "storage/UserDefaultAndroid.h"
#include "storage/lua_storage.h"
#include "support/JavaLeakOptions.h"
#include "support/StandInAndroid.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr const char* kHelper = "com.quandrel.plinth.bridge.UserDefaultHelper";

std::string Helper(const std::string& call) {
    return std::string(kHelper) + "." + call;
}

class UserDefaultAndroidTest : public testing_support::StandInAndroidTest {
protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(StoreFile().parent_path(), ignored);
        StandInAndroidTest::TearDown();
    }
    static std::filesystem::path StoreFile() {
        return std::filesystem::path(java_test::FilesDirectory()) / "prefs" /
               "user_default.properties";
    }
    static std::string Contents() {
        std::ifstream in(StoreFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    UserDefaultAndroid m_store;
};

TEST_F(UserDefaultAndroidTest, TheProcessStoreIsTheAndroidOne) {
    IUserDefault& store = UserDefault::Instance();
    EXPECT_NE(dynamic_cast<UserDefaultAndroid*>(&store), nullptr);
    EXPECT_EQ(&UserDefault::Instance(), &store);
}

TEST_F(UserDefaultAndroidTest, KeysAbsentAnswerTheDefaultsTheJavaSideIsGiven) {
    EXPECT_FALSE(m_store.GetBoolForKey("absent.bool"));
    EXPECT_TRUE(m_store.GetBoolForKeyWithDefault("absent.bool", true));
    EXPECT_EQ(m_store.GetIntegerForKey("absent.int"), 0);
    EXPECT_EQ(m_store.GetIntegerForKeyWithDefault("absent.int", -7), -7);
    EXPECT_EQ(m_store.GetFloatForKey("absent.float"), 0.0f);
    EXPECT_EQ(m_store.GetFloatForKeyWithDefault("absent.float", 2.5f), 2.5f);
    EXPECT_EQ(m_store.GetDoubleForKey("absent.double"), 0.0);
    EXPECT_EQ(m_store.GetDoubleForKeyWithDefault("absent.double", 1e300), 1e300);
    EXPECT_EQ(m_store.GetStringForKey("absent.text"), "");
    EXPECT_EQ(m_store.GetStringForKeyWithDefault("absent.text", "默认"), "默认");
    m_store.Flush();
    EXPECT_THAT(CallsSince(), ElementsAre(Helper("getBoolForKey(absent.bool, false)"),
                                          Helper("getBoolForKey(absent.bool, true)"),
                                          Helper("getIntegerForKey(absent.int, 0)"),
                                          Helper("getIntegerForKey(absent.int, -7)"),
                                          Helper("getFloatForKey(absent.float, 0.0)"),
                                          Helper("getFloatForKey(absent.float, 2.5)"),
                                          Helper("getDoubleForKey(absent.double, 0.0)"),
                                          Helper("getDoubleForKey(absent.double, 1.0E300)"),
                                          Helper("getStringForKey(absent.text, )"),
                                          Helper("getStringForKey(absent.text, 默认)")));
}

TEST_F(UserDefaultAndroidTest, ValuesAreKeptByTheAndroidHostInItsFile) {
    m_store.SetBoolForKey("use_remote_code", true);
    m_store.SetIntegerForKey("level", 2147483647);
    m_store.SetFloatForKey("volume", 0.1f);
    m_store.SetDoubleForKey("ratio", 1.0 / 3.0);
    m_store.SetStringForKey("LanguageKey", "zh_CN 中文\nline two");
    EXPECT_THAT(CallsSince(),
                ElementsAre(Helper("setBoolForKey(use_remote_code, true)"),
                            Helper("setIntegerForKey(level, 2147483647)"),
                            Helper("setFloatForKey(volume, 0.1)"),
                            Helper("setDoubleForKey(ratio, 0.3333333333333333)"),
                            Helper("setStringForKey(LanguageKey, zh_CN 中文\nline two)")));

    // A second store (the next run) reads back exactly what was set.
    UserDefaultAndroid next;
    EXPECT_TRUE(next.GetBoolForKey("use_remote_code"));
    EXPECT_EQ(next.GetIntegerForKey("level"), 2147483647);
    EXPECT_EQ(next.GetFloatForKey("volume"), 0.1f);
    EXPECT_EQ(next.GetDoubleForKey("ratio"), 1.0 / 3.0);
    EXPECT_EQ(next.GetStringForKey("LanguageKey"), "zh_CN 中文\nline two");
    // A stored text of another type answers the default.
    EXPECT_EQ(next.GetIntegerForKeyWithDefault("LanguageKey", 5), 5);
    EXPECT_TRUE(next.GetBoolForKeyWithDefault("level", true));

    EXPECT_THAT(Contents(), HasSubstr("use_remote_code=true"));
    for (const auto& entry : std::filesystem::directory_iterator(StoreFile().parent_path()))
        EXPECT_EQ(entry.path().extension(), ".properties") << "left behind: " << entry.path();
}

TEST_F(UserDefaultAndroidTest, ANullStringAnswerIsTheDefaultAndFailuresReachTheCaller) {
    AnswerNull(Helper("getStringForKey"));
    EXPECT_EQ(m_store.GetStringForKeyWithDefault("k", "fallback"), "fallback");
    EXPECT_EQ(m_store.GetStringForKey("k"), "");

    Fail(Helper("setIntegerForKey"), "disk full");
    try {
        m_store.SetIntegerForKey("k", 1);
        ADD_FAILURE() << "the failed set was not reported";
    } catch (const engine::java::Error& e) {
        EXPECT_EQ(std::string(e.what()), "java.lang.IllegalStateException: disk full");
    }
}

}  // namespace

namespace {

TEST_F(UserDefaultAndroidTest, AnUnreadableStoreFileIsSetAsideAndTheStoreStartsEmpty) {
    // A files directory of this test's own, so the host reads its file afresh.
    auto dir = std::filesystem::path(java_test::FilesDirectory()) / "damaged-store";
    std::filesystem::create_directories(dir / "prefs");
    Answer("android.app.Activity.getFilesDir", dir.string());
    {
        std::ofstream big(dir / "prefs" / "user_default.properties", std::ios::binary);
        big << "k=v\n" << std::string(2 << 20, '#');
    }
    EXPECT_EQ(m_store.GetStringForKeyWithDefault("k", "none"), "none");
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs" / "user_default.properties.damaged"));
    m_store.SetStringForKey("k", "fresh");
    EXPECT_EQ(m_store.GetStringForKey("k"), "fresh");
    std::filesystem::remove_all(dir);
}

TEST_F(UserDefaultAndroidTest, ScriptsReachTheAndroidStore) {
    lua::State state;
    RegisterStorageApi(state);
    auto result = state.Run<std::string>(R"(
        local store = UserDefault.Instance
        store:SetStringForKey("LanguageKey", "en")
        store:SetIntegerForKey("count", 3)
        return store:GetStringForKey("LanguageKey") .. store:GetIntegerForKey("count"))",
                                         "test");
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value, "en3");
    EXPECT_EQ(UserDefaultAndroid().GetStringForKey("LanguageKey"), "en");
}

}  // namespace
