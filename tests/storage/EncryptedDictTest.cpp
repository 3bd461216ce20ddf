#include "storage/DictTest.h"
#include "storage/EncryptedDict.h"
#include "storage/EncryptionHandler.h"

using testing_support::I32;

namespace {

class EncryptedDictTest : public testing_support::DictTest {};

std::string IntRecord(int32_t key, std::string_view value) {
    return I32(key) + I32(static_cast<int32_t>(value.size())) + std::string(value);
}

TEST_F(EncryptedDictTest, ValuesAreEncipheredKeysArePlainIntegers) {
    auto dict = EncryptedDict::Create("e.dat");
    dict->Set(-5, "abc");
    dict->Set(7, "");
    dict->Set(1000, "\xE4\xB8\xAD\xE6\x96\x87");

    std::string coded = dict->GetEncodedCodes(-5);
    EXPECT_EQ(coded, EncryptionHandler::Encrypt("abc"));
    EXPECT_EQ(coded.size() % 8, 0u);
    EXPECT_EQ(dict->Get(-5), "abc");
    EXPECT_EQ(dict->Get(7), "");
    EXPECT_EQ(dict->GetEncodedCodes(8), "");

    dict->Serialize();  // the empty value of key 7 is not written
    EXPECT_EQ(ReadFile("e.dat"),
              I32(1) + IntRecord(-5, coded) +
                  IntRecord(1000, EncryptionHandler::Encrypt("\xE4\xB8\xAD\xE6\x96\x87")));
    auto again = EncryptedDict::Create("e.dat");
    EXPECT_EQ(again->Get(-5), "abc");
    EXPECT_EQ(again->Get(1000), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(again->GetEncodedCodes(7), "");
}

TEST_F(EncryptedDictTest, ReadsRepeatedEmptyAndDamagedValues) {
    std::string first = EncryptionHandler::Encrypt("first"),
                second = EncryptionHandler::Encrypt("second");
    WriteFile("e.dat", I32(2) + IntRecord(1, first) + IntRecord(2, "") + IntRecord(3, "short") +
                           IntRecord(1, second));
    auto dict = EncryptedDict::Create("e.dat");
    EXPECT_TRUE(Exists("e.dat"));
    EXPECT_EQ(dict->formatVersion(), 2);
    EXPECT_EQ(dict->Get(1), "second");  // a repeated key replaces the earlier entry
    EXPECT_EQ(dict->Get(2), "");
    EXPECT_EQ(dict->Get(3), "");  // cipher text of a length that is no multiple of 8
    EXPECT_EQ(dict->GetEncodedCodes(3), "short");
}

TEST_F(EncryptedDictTest, ANegativeOrTooLongValueLengthIsAParseFailure) {
    std::string good = IntRecord(1, EncryptionHandler::Encrypt("one"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"negative value length", I32(1) + good + I32(2) + I32(-8)},
        {"cut in the value", I32(1) + good + I32(2) + I32(8) + "1234"},
        {"cut in the length", I32(1) + good + I32(2)},
        {"huge value length", I32(1) + good + I32(2) + I32(0x7FFFFFFF) + "x"},
    };
    for (const auto& c : cases) {
        std::string name = std::string(c.what) + ".dat";
        WriteFile(name, c.bytes);
        auto dict = EncryptedDict::Create(name);
        EXPECT_FALSE(Exists(name)) << c.what;
        EXPECT_EQ(ParseFailures(name), 1) << c.what;
        EXPECT_EQ(dict->Get(1), "one") << c.what;
        EXPECT_EQ(dict->GetEncodedCodes(2), "") << c.what;
    }
}

TEST_F(EncryptedDictTest, RemoveAndClearSave) {
    auto dict = EncryptedDict::Create("e.dat");
    dict->Remove(1);
    EXPECT_FALSE(Exists("e.dat"));
    dict->Set(1, "a");
    dict->Set(2, "b");
    dict->Remove(1);
    EXPECT_EQ(ReadFile("e.dat"), I32(1) + IntRecord(2, EncryptionHandler::Encrypt("b")));
    dict->Clear();
    EXPECT_EQ(ReadFile("e.dat"), I32(1));
    EXPECT_TRUE(dict->IsEmpty());
}

}  // namespace
