#include "engine/core/Application.h"
#include "engine/platform/AtomicFile.h"
#include "storage/UserDefault.h"
#include "storage/UserDefaultEditor.h"
#include "support/EngineTest.h"
#include "support/TempSettings.h"

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

using engine::LogType;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const std::string kEmptyStore = kDeclaration + "<userDefaultRoot />\n";

class UserDefaultEditorTest : public testing_support::EngineTest {
protected:
    std::string FilePath() const {
        return engine::Application::persistentDataPath() + "/UserDefault.xml";
    }
    // A store over a file with the given root content, as a person might have edited it.
    void WriteStore(const std::string& children) {
        WriteFile(FilePath(),
                  kDeclaration + "<userDefaultRoot>" + children + "</userDefaultRoot>\n");
    }
};

TEST_F(UserDefaultEditorTest, MakesAnEmptyStoreFileInTheWritableDirectory) {
    UserDefaultEditor store;
    EXPECT_TRUE(store.IsFileExist());
    EXPECT_EQ(ReadFile(FilePath()), kEmptyStore);

    // An existing file is kept as it is.
    store.SetIntegerForKey("kept", 1);
    UserDefaultEditor again;
    EXPECT_EQ(again.GetIntegerForKey("kept"), 1);
}

// The process keeps one store; each new world (a test's, or the desktop player's next run)
// brings its own writable directory, and the store follows it instead of reading a directory
// that went with the world before.
TEST_F(UserDefaultEditorTest, FollowsTheWritableDirectoryOfEachWorld) {
    UserDefaultEditor store;
    store.SetIntegerForKey("first", 1);
    const std::string firstFile = FilePath();
    NewWorld();
    ASSERT_NE(FilePath(), firstFile);
    EXPECT_EQ(store.GetIntegerForKeyWithDefault("first", 7), 7) << "the new world's own store";
    store.SetIntegerForKey("second", 2);
    EXPECT_EQ(store.GetIntegerForKey("second"), 2);
    EXPECT_NE(ReadFile(FilePath()).find("second"), std::string::npos);
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(UserDefaultEditorTest, KeysNeverWrittenAnswerTheirDefaults) {
    UserDefaultEditor store;
    EXPECT_FALSE(store.GetBoolForKey("missing"));
    EXPECT_EQ(store.GetIntegerForKey("missing"), 0);
    EXPECT_EQ(store.GetFloatForKey("missing"), 0.0f);
    EXPECT_EQ(store.GetDoubleForKey("missing"), 0.0);
    EXPECT_EQ(store.GetStringForKey("missing"), "");
    EXPECT_TRUE(store.GetBoolForKeyWithDefault("missing", true));
    EXPECT_EQ(store.GetIntegerForKeyWithDefault("missing", -3), -3);
    EXPECT_EQ(store.GetFloatForKeyWithDefault("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetDoubleForKeyWithDefault("missing", 0.25), 0.25);
    EXPECT_EQ(store.GetStringForKeyWithDefault("missing", "fallback"), "fallback");
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(UserDefaultEditorTest, ValuesAreStoredAsTextOneElementPerKeyInFirstWrittenOrder) {
    UserDefaultEditor store;
    store.SetBoolForKey("use_remote_code", true);
    store.SetIntegerForKey("count", -42);
    store.SetFloatForKey("volume", 0.1f);
    store.SetDoubleForKey("ratio", 1.0 / 3.0);
    store.SetStringForKey("LanguageKey", "zh <&> \"中文\"");
    store.SetIntegerForKey("count", 7);  // written twice: replaced in place

    EXPECT_EQ(ReadFile(FilePath()), kDeclaration +
                                        "<userDefaultRoot>\n"
                                        "  <use_remote_code>true</use_remote_code>\n"
                                        "  <count>7</count>\n"
                                        "  <volume>0.1</volume>\n"
                                        "  <ratio>0.333333333333333</ratio>\n"
                                        "  <LanguageKey>zh &lt;&amp;&gt; \"中文\"</LanguageKey>\n"
                                        "</userDefaultRoot>\n");
    EXPECT_TRUE(store.GetBoolForKey("use_remote_code"));
    EXPECT_EQ(store.GetIntegerForKey("count"), 7);
    EXPECT_EQ(store.GetFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store.GetDoubleForKey("ratio"), 0.333333333333333);
    EXPECT_EQ(store.GetStringForKey("LanguageKey"), "zh <&> \"中文\"");

    store.SetBoolForKey("use_remote_code", false);
    EXPECT_FALSE(store.GetBoolForKeyWithDefault("use_remote_code", true));
    store.Flush();  // nothing to do: every set is already in the file
    EXPECT_FALSE(store.GetBoolForKeyWithDefault("use_remote_code", true));
}

TEST_F(UserDefaultEditorTest, BooleanIsTrueOnlyForTrueOrOne) {
    WriteStore("<a>true</a><b>1</b><c>True</c><d>false</d><e>yes</e><f>0</f><g></g>");
    UserDefaultEditor store;
    EXPECT_TRUE(store.GetBoolForKey("a"));
    EXPECT_TRUE(store.GetBoolForKey("b"));
    EXPECT_FALSE(store.GetBoolForKeyWithDefault("c", true));
    EXPECT_FALSE(store.GetBoolForKeyWithDefault("d", true));
    EXPECT_FALSE(store.GetBoolForKeyWithDefault("e", true));
    EXPECT_FALSE(store.GetBoolForKeyWithDefault("f", true));
    EXPECT_TRUE(store.GetBoolForKeyWithDefault("g", true));  // no text: the default
}

TEST_F(UserDefaultEditorTest, NumbersHaveTheirInvariantTextForms) {
    struct FloatCase {
        float value;
        const char* text;
    };
    struct DoubleCase {
        double value;
        const char* text;
    };
    UserDefaultEditor store;
    for (auto c :
         {FloatCase{1.5f, "1.5"}, FloatCase{1.0f / 3.0f, "0.3333333"}, FloatCase{-0.5f, "-0.5"},
          FloatCase{1e20f, "1E+20"}, FloatCase{123456.7f, "123456.7"}, FloatCase{0.0f, "0"}}) {
        store.SetFloatForKey("f", c.value);
        EXPECT_EQ(store.GetStringForKey("f"), c.text);
        // Seven digits do not always give the float back exactly (1/3), but within a step.
        EXPECT_FLOAT_EQ(store.GetFloatForKey("f"), c.value) << c.text;
    }
    for (auto c : {DoubleCase{2.25, "2.25"}, DoubleCase{1e-7, "1E-07"},
                   DoubleCase{123456789012345.0, "123456789012345"},
                   DoubleCase{std::numeric_limits<double>::infinity(), "Infinity"},
                   DoubleCase{-std::numeric_limits<double>::infinity(), "-Infinity"}}) {
        store.SetDoubleForKey("d", c.value);
        EXPECT_EQ(store.GetStringForKey("d"), c.text);
        EXPECT_EQ(store.GetDoubleForKey("d"), c.value) << c.text;
    }
    store.SetDoubleForKey("d", std::nan(""));
    EXPECT_EQ(store.GetStringForKey("d"), "NaN");
    EXPECT_TRUE(std::isnan(store.GetDoubleForKey("d")));
    store.SetIntegerForKey("i", std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetStringForKey("i"), "-2147483648");
    EXPECT_EQ(store.GetIntegerForKey("i"), std::numeric_limits<int32_t>::min());
}

TEST_F(UserDefaultEditorTest, HandWrittenNumbersParseOrFailWithoutFallingBack) {
    WriteStore(
        "<i> +12 </i><f>2.5e-1</f><tiny>1e-60</tiny><comma>1,5</comma><word>abc</word>"
        "<big>2147483648</big><huge>1e39</huge>"
        // Beyond any wider type too, and as far from it as an exponent can say.
        "<tinier>1e-4960</tinier><tiniest>0.00012E-99999999999999999999</tiniest>"
        "<huger>10.5e+99999</huger><hugest>0.1e99999999999999999999</hugest>");
    UserDefaultEditor store;
    EXPECT_EQ(store.GetIntegerForKey("i"), 12);
    EXPECT_EQ(store.GetFloatForKey("f"), 0.25f);
    EXPECT_EQ(store.GetFloatForKey("tiny"), 0.0f);
    EXPECT_THROW(store.GetFloatForKeyWithDefault("comma", 9), std::invalid_argument);
    EXPECT_THROW(store.GetDoubleForKey("comma"), std::invalid_argument);
    EXPECT_THROW(store.GetIntegerForKeyWithDefault("word", 9), std::invalid_argument);
    EXPECT_THROW(store.GetDoubleForKey("word"), std::invalid_argument);
    EXPECT_THROW(store.GetIntegerForKey("big"), std::out_of_range);
    EXPECT_THROW(store.GetFloatForKey("huge"), std::out_of_range);
    for (const char* key : {"tinier", "tiniest"}) {
        EXPECT_EQ(store.GetFloatForKey(key), 0.0f) << key;
        EXPECT_EQ(store.GetDoubleForKey(key), 0.0) << key;
    }
    for (const char* key : {"huger", "hugest"}) {
        EXPECT_THROW(store.GetFloatForKey(key), std::out_of_range) << key;
        EXPECT_THROW(store.GetDoubleForKey(key), std::out_of_range) << key;
    }
}

// A locale whose decimal separator is a comma, as on a German machine.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale {
public:
    CommaLocale()
        : m_previous(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals))) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                m_cLocale = name;
                break;
            }
        }
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, "C");
        std::locale::global(m_previous);
    }
    const std::string& cLocale() const { return m_cLocale; }

private:
    std::locale m_previous;
    std::string m_cLocale;
};

TEST_F(UserDefaultEditorTest, ADecimalCommaLocaleChangesNothingInTheFile) {
    CommaLocale comma;
    std::ostringstream probe;
    probe << 1.5;
    ASSERT_EQ(probe.str(), "1,5");  // the machine's own formatting does use the comma
    if (comma.cLocale().empty())
        std::cout << "no decimal-comma C locale installed; the C++ global locale alone is set\n";

    UserDefaultEditor store;
    store.SetFloatForKey("f", 1.5f);
    store.SetDoubleForKey("d", 1234.25);
    EXPECT_NE(ReadFile(FilePath()).find("<f>1.5</f>"), std::string::npos);
    EXPECT_NE(ReadFile(FilePath()).find("<d>1234.25</d>"), std::string::npos);
    EXPECT_EQ(store.GetFloatForKey("f"), 1.5f);
    EXPECT_EQ(store.GetDoubleForKey("d"), 1234.25);

    // A file from another machine reads the same here.
    WriteStore("<x>0.125</x>");
    EXPECT_EQ(store.GetDoubleForKey("x"), 0.125);
}

TEST_F(UserDefaultEditorTest, LineBreaksInAStringAreLostOnReading) {
    UserDefaultEditor store;
    store.SetStringForKey("text", "one\ntwo\r\nthree\rfour");
    EXPECT_EQ(store.GetStringForKey("text"), "onetwothreefour");
}

TEST_F(UserDefaultEditorTest, AnEmptyKeyIsNeverLookedUpOrWritten) {
    UserDefaultEditor store;
    WriteFile(FilePath(), "");  // a read would log and make the file again
    store.SetStringForKey("", "value");
    EXPECT_TRUE(store.GetBoolForKeyWithDefault("", true));
    EXPECT_EQ(store.GetStringForKeyWithDefault("", "d"), "d");
    EXPECT_EQ(ReadFile(FilePath()), "");
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(UserDefaultEditorTest, AKeyThatCannotBeAnElementNameIsRefused) {
    UserDefaultEditor store;
    for (const char* key : {"two words", "1st", "a<b", "-x", "a/b"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(store.SetStringForKey(key, "v"), std::invalid_argument);
        EXPECT_EQ(store.GetStringForKeyWithDefault(key, "d"), "d");
    }
    EXPECT_EQ(ReadFile(FilePath()), kEmptyStore);
    store.SetIntegerForKey("ok_key-2.x", 3);
    EXPECT_EQ(store.GetIntegerForKey("ok_key-2.x"), 3);
}

TEST_F(UserDefaultEditorTest, AnEmptiedFileIsMadeAgainAndTheSetThatMetItIsLost) {
    UserDefaultEditor store;
    store.SetIntegerForKey("before", 1);
    WriteFile(FilePath(), "");

    store.SetIntegerForKey("lost", 5);
    EXPECT_EQ(CountLog(LogType::Error, "can not read xml file"), 1);
    EXPECT_EQ(ReadFile(FilePath()), kEmptyStore);
    EXPECT_EQ(store.GetIntegerForKey("lost"), 0);

    store.SetIntegerForKey("lost", 6);
    EXPECT_EQ(store.GetIntegerForKey("lost"), 6);

    // A get meets it the same way and answers its default.
    WriteFile(FilePath(), "\r\n\n");
    EXPECT_EQ(store.GetIntegerForKeyWithDefault("lost", -1), -1);
    EXPECT_EQ(CountLog(LogType::Error, "can not read xml file"), 2);
    EXPECT_EQ(ReadFile(FilePath()), kEmptyStore);
}

TEST_F(UserDefaultEditorTest, AFileWithoutAnElementIsMadeAgain) {
    UserDefaultEditor store;
    for (const char* text : {"   ", "<?xml version=\"1.0\"?>", "<!-- nothing -->"}) {
        SCOPED_TRACE(text);
        WriteFile(FilePath(), text);
        EXPECT_EQ(store.GetStringForKeyWithDefault("k", "d"), "d");
        EXPECT_EQ(ReadFile(FilePath()), kEmptyStore);
    }
    EXPECT_EQ(CountLog(LogType::Error, "read root node error"), 3);
}

// A file cut short (as a crash of an older writer left it) used to make every get and set fail
// at every later start.
TEST_F(UserDefaultEditorTest, MalformedXmlIsMovedAsideAndTheStoreStartsEmpty) {
    UserDefaultEditor store;
    store.SetIntegerForKey("a", 1);
    const std::string cut = kDeclaration + "<userDefaultRoot>\n  <a>1</a>\n  <b>2</b";
    WriteFile(FilePath(), cut);

    EXPECT_EQ(store.GetIntegerForKeyWithDefault("a", -1), -1);
    EXPECT_EQ(CountLog(LogType::Error, "parse file " + FilePath() + " exception: "), 1);
    EXPECT_EQ(ReadFile(FilePath() + ".damaged"), cut);
    EXPECT_EQ(ReadFile(FilePath()), kEmptyStore);

    store.SetIntegerForKey("a", 2);
    UserDefaultEditor nextStart;
    EXPECT_EQ(nextStart.GetIntegerForKey("a"), 2);
    EXPECT_EQ(CountLog(LogType::Error), 1);
}

TEST_F(UserDefaultEditorTest, AFullDiskLeavesTheFileAndTheValueIsSavedWithTheNextSet) {
    UserDefaultEditor store;
    store.SetIntegerForKey("kept", 1);
    const std::string before = ReadFile(FilePath());

    engine::platform::AtomicFileWriter::SetFailureHookForTesting(
        [](const std::filesystem::path&, size_t) { return false; });
    store.SetIntegerForKey("kept", 2);
    store.SetStringForKey("later", "x");
    engine::platform::AtomicFileWriter::SetFailureHookForTesting(nullptr);

    EXPECT_EQ(CountLog(LogType::Error, "write file " + FilePath() + " exception: "), 2);
    EXPECT_EQ(ReadFile(FilePath()), before);
    EXPECT_EQ(UserDefaultEditor().GetIntegerForKey("kept"), 1);
    EXPECT_EQ(store.GetIntegerForKey("kept"), 2);  // this run goes on with what it set

    store.SetBoolForKey("flag", true);
    UserDefaultEditor nextStart;
    EXPECT_EQ(nextStart.GetIntegerForKey("kept"), 2);
    EXPECT_EQ(nextStart.GetStringForKey("later"), "x");
    EXPECT_TRUE(nextStart.GetBoolForKey("flag"));
}

// The kept document answers while the file is unchanged: a bound lowered below the file's size
// shows whether a get reads the file again.
TEST_F(UserDefaultEditorTest, TheFileIsReadAgainOnlyWhenItChanged) {
    UserDefaultEditor store;
    store.SetStringForKey("k", std::string(200, 'v'));
    testing_support::TempSettings small(
        testing_support::SettingsWithNumber("storage", "maxFileBytes", 100));
    testing_support::ProcessSettingsOverride use(small.path());

    EXPECT_EQ(store.GetStringForKey("k"), std::string(200, 'v'));
    EXPECT_EQ(CountLog(LogType::Error), 0);

    WriteStore("<k>" + std::string(300, 'w') + "</k>");  // changed from outside: read again
    EXPECT_EQ(store.GetStringForKeyWithDefault("k", "d"), "d");
    EXPECT_EQ(CountLog(LogType::Error, "can not read xml file: " + FilePath()), 1);
    EXPECT_TRUE(std::filesystem::exists(FilePath() + ".damaged"));
}

TEST_F(UserDefaultEditorTest, HandEditedFilesAreReadAsTheyAre) {
    // Any root name, other markup between the keys, a byte-order mark, and an element whose
    // first child is not text.
    WriteFile(FilePath(),
              "\xEF\xBB\xBF<settings>\n  <ab>not a</ab>\n  <a>x</a>\n  "
              "<nested><inner>1</inner></nested>\n"
              "  <a>second</a>\n</settings>\n");
    UserDefaultEditor store;
    EXPECT_EQ(store.GetStringForKey("a"), "x");  // the first element of that name
    EXPECT_EQ(store.GetStringForKeyWithDefault("nested", "d"), "d");

    store.SetStringForKey("nested", "text");
    EXPECT_EQ(store.GetStringForKey("nested"), "text");
    EXPECT_EQ(store.GetIntegerForKey("nested/inner"), 0);
    std::string saved = ReadFile(FilePath());
    EXPECT_EQ(saved.rfind(kDeclaration, 0), 0u);
    EXPECT_NE(saved.find("<inner>1</inner>"), std::string::npos);
}

TEST_F(UserDefaultEditorTest, InstanceIsOneXmlStoreForTheWholeRun) {
    IUserDefault& store = UserDefault::Instance();
    EXPECT_EQ(&UserDefault::Instance(), &store);
    EXPECT_NE(dynamic_cast<UserDefaultEditor*>(&store), nullptr);
}

}  // namespace
