#include "storage/DictTest.h"
#include "storage/SimpleFileStringDict.h"

using testing_support::I32;
using testing_support::Record;

namespace {

class SimpleFileStringDictTest : public testing_support::DictTest {};

TEST_F(SimpleFileStringDictTest, WritesEveryEntryAsUtf8AndReadsItBack) {
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";
    auto dict = SimpleFileStringDict::Create("s.dat");
    dict->Set("", "no key");
    dict->Set("empty", "");
    dict->Set(chinese, chinese);
    dict->Serialize();
    EXPECT_EQ(ReadFile("s.dat"),
              I32(1) + Record("", "no key") + Record("empty", "") + Record(chinese, chinese));

    auto again = SimpleFileStringDict::Create("s.dat");
    EXPECT_EQ(again->Get(chinese), chinese);
    EXPECT_EQ(again->Get(""), "no key");
    EXPECT_EQ(again->Get("empty"), "");
    EXPECT_FALSE(again->IsEmpty());
}

TEST_F(SimpleFileStringDictTest, MalformedUtf8ReadsAsReplacementCharacters) {
    WriteFile("s.dat", I32(1) + Record("k\xFF", "v\xE4\xB8"));
    EXPECT_EQ(SimpleFileStringDict::Create("s.dat")->Get("k\xEF\xBF\xBD"), "v\xEF\xBF\xBD");
}

TEST_F(SimpleFileStringDictTest, ANegativeOrTooLongLengthIsAParseFailure) {
    const std::string good = Record("a", "1");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"negative key length", I32(1) + good + I32(-2) + "b" + I32(1) + "2"},
        {"negative value length", I32(1) + good + I32(1) + "b" + I32(-1)},
        {"cut in the value", I32(1) + good + I32(1) + "b" + I32(3) + "2"},
        {"huge value length", I32(1) + good + I32(1) + "b" + I32(0x7FFFFFF0)},
    };
    for (const auto& c : cases) {
        std::string name = std::string(c.what) + ".dat";
        WriteFile(name, c.bytes);
        auto dict = SimpleFileStringDict::Create(name);
        EXPECT_FALSE(Exists(name)) << c.what;
        EXPECT_EQ(ParseFailures(name), 1) << c.what;
        EXPECT_EQ(dict->Get("a"), "1") << c.what;
        EXPECT_EQ(dict->Get("b"), "") << c.what;
    }
}

TEST_F(SimpleFileStringDictTest, VersionIsKeptAndRemoveSavesOnlyWhatItRemoved) {
    WriteFile("s.dat", I32(3) + Record("a", "1") + Record("b", "2"));
    auto dict = SimpleFileStringDict::Create("s.dat");
    EXPECT_EQ(dict->formatVersion(), 3);
    dict->Set("c", "3");
    dict->Remove("missing");
    EXPECT_EQ(ReadFile("s.dat"), I32(3) + Record("a", "1") + Record("b", "2"));
    dict->Remove("a");
    EXPECT_EQ(ReadFile("s.dat"), I32(3) + Record("b", "2") + Record("c", "3"));
    dict->SetBool("flag", true);
    dict->SetInteger("n", 5);
    EXPECT_EQ(dict->Get("flag"), "1");
    EXPECT_EQ(dict->GetInteger("n"), 5);
    EXPECT_EQ(dict->GetLonglong("b"), 2);
}

}  // namespace
