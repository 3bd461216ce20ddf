#include "engine/platform/AtomicFile.h"
#include "storage/DictTest.h"
#include "storage/EncryptedStringDict.h"
#include "storage/EncryptionHandler.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using engine::LogType;
using testing_support::I32;
using testing_support::Record;

namespace {

class EncryptedStringDictTest : public testing_support::DictTest {};

const std::string kChinese =
    "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C";  // 你好，世界

TEST_F(EncryptedStringDictTest,
       AMissingFileGivesAnEmptyDictionaryAndNothingIsWrittenUntilSerialize) {
    auto dict = EncryptedStringDict::Create("d.dat", true);
    EXPECT_TRUE(dict->IsEmpty());
    EXPECT_EQ(dict->formatVersion(), 1);
    dict->Set("k", "v");
    dict.reset();
    EXPECT_FALSE(Exists("d.dat"));
    EXPECT_TRUE(log().empty());
}

TEST_F(EncryptedStringDictTest, PlainFileBytesAreVersionThenLengthPrefixedRecords) {
    auto dict = EncryptedStringDict::Create("d.dat", false);
    dict->Set("a", "1");
    dict->Set("bc", "xyz");
    dict->Serialize();
    EXPECT_EQ(ReadFile("d.dat"), I32(1) + Record("a", "1") + Record("bc", "xyz"));
}

// The writer copies short keys and values in pieces that may overlap: every length up to well
// past those pieces must land byte for byte.
TEST_F(EncryptedStringDictTest, KeysAndValuesOfEveryShortLengthAreWrittenByteForByte) {
    const std::string digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
    auto dict = EncryptedStringDict::Create("d.dat", false);
    std::map<std::string, std::string> expected;  // byte-wise key order, as the file has it
    for (size_t length = 1; length <= 40; ++length) {
        std::string key =
            std::string(1, static_cast<char>('A' + length)) + digits.substr(1, length - 1);
        std::string value = digits.substr(digits.size() - length);
        dict->Set(key, value);
        expected[key] = value;
    }
    dict->Serialize();
    std::string file = I32(1);
    for (const auto& [key, value] : expected)
        file += Record(key, value);
    EXPECT_EQ(ReadFile("d.dat"), file);
}

TEST_F(EncryptedStringDictTest, EncipheredFileHoldsOnlyCipherTextAndReadsBack) {
    auto dict = EncryptedStringDict::Create("d.dat", true);
    dict->Set("name", kChinese);
    dict->Serialize();
    EXPECT_EQ(ReadFile("d.dat"), I32(1) + Record(EncryptionHandler::Encrypt("name"),
                                                 EncryptionHandler::Encrypt(kChinese)));

    auto again = EncryptedStringDict::Create("d.dat", true);
    EXPECT_EQ(again->Get("name"), kChinese);
    EXPECT_EQ(again->GetKeys(), std::vector<std::string>{"name"});
    EXPECT_EQ(again->Get("other"), "");
}

// With encryption off our strings are UTF-8 and stored as such, so no character is lost;
// files holding one Latin-1 byte per character (all an old writer could keep) still read.
TEST_F(EncryptedStringDictTest, PlainTextKeepsEveryCharacterAndReadsLatin1Files) {
    auto dict = EncryptedStringDict::Create("d.dat", false);
    dict->Set(kChinese, kChinese);
    dict->Serialize();
    EXPECT_EQ(EncryptedStringDict::Create("d.dat", false)->Get(kChinese), kChinese);

    WriteFile("old.dat", I32(1) + Record("caf\xE9", "na\xEFve") + Record("ascii", "text"));
    auto old = EncryptedStringDict::Create("old.dat", false);
    EXPECT_EQ(old->Get("caf\xC3\xA9"), "na\xC3\xAFve");
    EXPECT_EQ(old->Get("ascii"), "text");
}

TEST_F(EncryptedStringDictTest, EmptyValuesAreNotWritten) {
    for (bool encrypt : {false, true}) {
        std::string name = encrypt ? "on.dat" : "off.dat";
        auto dict = EncryptedStringDict::Create(name, encrypt);
        dict->Set("empty", "");
        dict->Set("kept", "1");
        EXPECT_EQ(dict->GetKeys().size(), 2u);
        dict->Serialize();
        auto again = EncryptedStringDict::Create(name, encrypt);
        EXPECT_EQ(again->Get("empty"), "");
        EXPECT_EQ(again->GetKeys(), std::vector<std::string>{"kept"}) << encrypt;
    }
}

TEST_F(EncryptedStringDictTest, ADamagedFileIsMovedAsideAndWhatWasReadBeforeStays) {
    const std::string good = Record("a", "1");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut in the value", I32(1) + good + I32(1) + "b" + I32(5) + "12"},
        {"cut in a length", I32(1) + good + std::string("\x01\x00", 2)},
        {"cut in the key", I32(1) + good + I32(4) + "bb"},
        {"negative key length", I32(1) + good + I32(-1) + "b" + I32(1) + "2"},
        {"empty key", I32(1) + good + I32(0) + I32(1) + "2"},
        {"huge key length", I32(1) + good + I32(0x7FFFFFFF) + "b"},
    };
    for (const auto& c : cases) {
        std::string name = std::string(c.what) + ".dat";
        WriteFile(name, c.bytes);
        auto dict = EncryptedStringDict::Create(name, false);
        EXPECT_FALSE(Exists(name)) << c.what;
        EXPECT_EQ(ReadFile(name + ".damaged"), c.bytes) << c.what;
        EXPECT_EQ(ParseFailures(name), 1) << c.what;
        EXPECT_EQ(dict->GetKeys(), std::vector<std::string>{"a"}) << c.what;
        EXPECT_EQ(dict->Get("a"), "1") << c.what;
        dict->Serialize();  // the entries read before are written to a fresh file
        EXPECT_EQ(ReadFile(name), I32(1) + good) << c.what;
    }
}

TEST_F(EncryptedStringDictTest, AFileTooShortForTheVersionIsMovedAside) {
    WriteFile("d.dat", std::string("\x01\x00", 2));
    auto dict = EncryptedStringDict::Create("d.dat", false);
    EXPECT_FALSE(Exists("d.dat"));
    EXPECT_EQ(ParseFailures("d.dat"), 1);
    EXPECT_EQ(dict->formatVersion(), 1);
}

TEST_F(EncryptedStringDictTest, ANonPositiveValueLengthReadsAsEmpty) {
    WriteFile("d.dat", I32(1) + I32(1) + "a" + I32(-3) + Record("b", "2"));
    auto dict = EncryptedStringDict::Create("d.dat", false);
    EXPECT_TRUE(Exists("d.dat"));
    EXPECT_EQ(dict->GetKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dict->Get("b"), "2");
}

TEST_F(EncryptedStringDictTest, AnotherVersionWordIsKeptAndWrittenBack) {
    WriteFile("d.dat", I32(7) + Record("a", "1"));
    auto dict = EncryptedStringDict::Create("d.dat", false);
    EXPECT_EQ(dict->formatVersion(), 7);
    dict->Set("b", "2");
    dict->Serialize();
    EXPECT_EQ(ReadFile("d.dat"), I32(7) + Record("a", "1") + Record("b", "2"));
}

TEST_F(EncryptedStringDictTest, RemoveAndClearSaveAtOnce) {
    auto dict = EncryptedStringDict::Create("d.dat", true);
    dict->Remove("missing");
    EXPECT_FALSE(Exists("d.dat"));  // nothing removed, nothing written

    dict->Set("a", "1");
    dict->Set("b", "2");
    dict->Remove("a");
    EXPECT_EQ(EncryptedStringDict::Create("d.dat", true)->GetKeys(), std::vector<std::string>{"b"});

    dict->Clear();
    EXPECT_EQ(ReadFile("d.dat"), I32(1));
}

TEST_F(EncryptedStringDictTest, TypedAccessorsStoreDecimalText) {
    auto dict = EncryptedStringDict::Create("d.dat", true);
    dict->SetInteger("i", -42);
    dict->SetLonglong("l", 9007199254740993LL);
    dict->SetBool("t", true);
    dict->SetBool("f", false);
    dict->Set("two", "2");
    dict->Set("spaced", " +17 ");
    EXPECT_EQ(dict->Get("i"), "-42");
    EXPECT_EQ(dict->GetInteger("i"), -42);
    EXPECT_EQ(dict->GetLonglong("l"), 9007199254740993LL);
    EXPECT_EQ(dict->Get("t"), "1");
    EXPECT_TRUE(dict->GetBool("t"));
    EXPECT_FALSE(dict->GetBool("f"));
    EXPECT_TRUE(dict->GetBool("two"));
    EXPECT_FALSE(dict->GetBool("missing"));
    EXPECT_EQ(dict->GetInteger("missing"), 0);
    EXPECT_EQ(dict->GetInteger("spaced"), 17);

    for (const char* bad : {"abc", "1.5", "12x", "+-1", "-", " "}) {
        dict->Set("bad", bad);
        EXPECT_THROW(dict->GetInteger("bad"), std::invalid_argument) << bad;
        EXPECT_THROW(dict->GetBool("bad"), std::invalid_argument) << bad;
    }
    dict->Set("big", "2147483648");
    EXPECT_THROW(dict->GetInteger("big"), std::out_of_range);
    EXPECT_EQ(dict->GetLonglong("big"), 2147483648LL);
}

TEST_F(EncryptedStringDictTest, CopyFromDataIfNotEmptySharesTheSourceMap) {
    auto source = EncryptedStringDict::Create("source.dat", true);
    auto target = EncryptedStringDict::Create("target.dat", true);
    target->Set("own", "1");

    target->CopyFromDataIfNotEmpty(*source);  // empty source: nothing changes or is written
    EXPECT_EQ(target->Get("own"), "1");
    EXPECT_FALSE(Exists("target.dat"));

    source->Set("shared", kChinese);
    target->CopyFromDataIfNotEmpty(*source);
    EXPECT_EQ(target->Get("own"), "");
    EXPECT_EQ(target->Get("shared"), kChinese);
    EXPECT_EQ(EncryptedStringDict::Create("target.dat", true)->Get("shared"), kChinese);

    target->Set("later", "x");
    EXPECT_EQ(source->Get("later"), "x");
}

TEST_F(EncryptedStringDictTest, FailuresToOpenAndToWriteAreLoggedAndKeepTheOldFile) {
    // Opening fails: the directory of the file does not exist.
    auto dict = EncryptedStringDict::Create("nodir/d.dat", false);
    dict->Set("a", "1");
    dict->Serialize();
    EXPECT_EQ(CountLog(LogType::Error, "read file " + PathOf("nodir/d.dat") + " exception: "), 1);
    EXPECT_EQ(dict->Get("a"), "1");  // a save failure never changes the map

    // Writing fails: the disk is full.
    const std::string saved = I32(1) + Record("a", "1");
    WriteFile("full.dat", saved);
    auto full = EncryptedStringDict::Create("full.dat", false);
    full->Set("a", std::string(100000, 'x'));
    engine::platform::AtomicFileWriter::SetFailureHookForTesting(
        [](const std::filesystem::path&, size_t written) { return written < 4096; });
    full->Serialize();
    engine::platform::AtomicFileWriter::SetFailureHookForTesting(nullptr);
    EXPECT_EQ(ParseFailures("full.dat"), 1);
    EXPECT_EQ(ReadFile("full.dat"), saved);
    EXPECT_EQ(full->Get("a"), std::string(100000, 'x'));

    // Reading refuses what is not a regular file: a device could block or never end.
    std::filesystem::create_symlink("/dev/zero", PathOf("zero.dat"));
    EXPECT_TRUE(EncryptedStringDict::Create("zero.dat", false)->IsEmpty());
    EXPECT_EQ(CountLog(LogType::Error,
                       "read file " + PathOf("zero.dat") + " exception: not a regular file"),
              1);
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("zero.dat.damaged")));
}

// Sets or clears the immutable flag; false where the file system or the user cannot.
bool SetImmutable(const std::string& path, bool immutable) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

TEST_F(EncryptedStringDictTest, AFileWeMayNotWriteIsLeftAloneAndTheCallerIsTold) {
    WriteFile("d.dat", I32(1) + Record("a", "1"));
    auto dict = EncryptedStringDict::Create("d.dat", false);
    if (!SetImmutable(PathOf("d.dat"), true))
        GTEST_SKIP() << "cannot make a file immutable here";
    dict->Set("b", "2");
    EXPECT_THROW(dict->Serialize(), std::system_error);
    SetImmutable(PathOf("d.dat"), false);
    EXPECT_EQ(ReadFile("d.dat"), I32(1) + Record("a", "1"));
}

TEST_F(EncryptedStringDictTest, ExceptionOperationsMoveTheFileAside) {
    auto dict = EncryptedStringDict::Create("d.dat", false);
    dict->Set("a", "1");
    dict->Serialize();
    dict->ReadException();
    EXPECT_FALSE(Exists("d.dat"));
    EXPECT_EQ(ReadFile("d.dat.damaged"), I32(1) + Record("a", "1"));
    dict->Set("b", "2");
    dict->Serialize();
    dict->ParseException();
    EXPECT_FALSE(Exists("d.dat"));
    EXPECT_EQ(ReadFile("d.dat.damaged"), I32(1) + Record("a", "1") + Record("b", "2"));
}

TEST_F(EncryptedStringDictTest, ANameOutsideTheWritableDirectoryIsRefused) {
    auto outside = std::filesystem::path(engine::Application::persistentDataPath()).parent_path() /
                   "vesk-outside.dat";
    auto dict = EncryptedStringDict::Create("../vesk-outside.dat", false);
    EXPECT_EQ(CountLog(LogType::Error, "refused storage file name"), 1);
    dict->Set("a", "1");
    dict->Serialize();
    dict->Clear();
    EXPECT_FALSE(std::filesystem::exists(outside));
    dict->Set("b", "2");
    EXPECT_EQ(dict->Get("b"), "2");  // it still works in memory
}

}  // namespace
