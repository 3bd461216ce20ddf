/*
 * Writes small JSON files into a temporary directory and checks how Settings reads them, by dotted
 * keys and with typed getters. Failures must arrive as SettingsError with a message that leads to
 * the file and key. The shared instance takes its file from an environment variable, so tests that
 * use it set or clear the variable first and then call Reset.
 */
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using engine::Settings;
using engine::SettingsError;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The test name in the path keeps the directories of different tests apart. It can be read
    // here because the fixture is constructed while its test is already current.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("vesk-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& text) {
        auto path = dir / "settings.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed out.
        std::ofstream(path) << text;
        return path.string();
    }
};

// Every failure names the file, and the key when there is one.
TEST_F(SettingsTest, FailuresNameFileAndKey) {
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const engine::SettingsNode&)> read;
        const char* expected;
    };
    // A key below a number counts as missing, not as a wrong type: des is 1, so des.key cannot
    // exist. List positions become part of the key, as in l[1].v for the second element.
    const Case cases[] = {
        {"missing key", R"({"des": {}})", [](auto& s) { s.GetString("des.key"); },
         "key 'des.key' is missing"},
        {"wrong type", R"({"des": {"key": 5}})", [](auto& s) { s.GetString("des.key"); },
         "key 'des.key' must be a string, not a number"},
        {"not an object on the way", R"({"des": 1})", [](auto& s) { s.GetInt("des.key"); },
         "key 'des.key' is missing"},
        {"list element", R"({"l": [{"v": 1}, {"v": "x"}]})",
         [](auto& s) { s.GetList("l")[1].GetInt("v"); }, "key 'l[1].v' must be an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.json);
        auto settings = Settings::Load(path);
        try {
            c.read(settings);
            // Reached only when the read did not throw.
            ADD_FAILURE() << "no error";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(SettingsTest, UnreadableOrMalformedFilesFailWithTheFileName) {
    std::string missing = (dir / "nope.json").string();
    EXPECT_THROW(
        {
            try {
                Settings::Load(missing);
            } catch (const SettingsError& e) {
                EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
                // Thrown again so that the outer EXPECT_THROW still sees the error after its
                // message was checked.
                throw;
            }
        },
        SettingsError);
    // "[1, 2]" is well-formed JSON and still refused, because the root must be an object.
    for (const char* text : {"{", "[1, 2]", "", "{\"a\": }"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Settings::Load(Write(text)), SettingsError);
    }
}

TEST_F(SettingsTest, ReadsTypedValuesAndTheEnvironmentChoosesTheFile) {
    std::string path = Write(R"({"a": {"s": "x", "i": 7, "d": 0.5, "b": true, "l": ["p", "q"]}})");
    setenv("VESK_SETTINGS", path.c_str(), 1);
    // Drops the instance loaded earlier; without it the new variable would have no effect on
    // Instance().
    Settings::Reset();
    const auto& s = Settings::Instance();
    EXPECT_EQ(s.GetString("a.s"), "x");
    EXPECT_EQ(s.GetInt("a.i"), 7);
    EXPECT_DOUBLE_EQ(s.GetDouble("a.d"), 0.5);
    EXPECT_TRUE(s.GetBool("a.b"));
    EXPECT_EQ(s.GetStringList("a.l"), (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(s.GetNode("a").GetString("s"), "x");
    EXPECT_TRUE(s.Has("a.i"));
    EXPECT_FALSE(s.Has("a.z"));
    // Undone before the fixture deletes the directory, or later users of the instance would be
    // pointed at a file that is gone.
    unsetenv("VESK_SETTINGS");
    Settings::Reset();
}

TEST(RepositorySettings, DefaultFileLoads) {
    unsetenv("VESK_SETTINGS");
    Settings::Reset();
    EXPECT_NO_THROW(Settings::Instance());
    // Needs the key to be present and a string, and pins only its length.
    EXPECT_EQ(Settings::Instance().GetString("scriptCipher.key").size(), 61u);
}

}  // namespace
