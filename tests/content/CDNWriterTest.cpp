#include "content/CDNWriter.h"

#include "content/CDNTest.h"
#include "content/ZipHelper.h"
#include "engine/platform/AtomicFile.h"

#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;
using engine::LogType;

namespace {

class CDNWriterTest : public testing_support::CDNTest {
protected:
    void TearDown() override {
        engine::platform::AtomicFileWriter::SetFailureHookForTesting(nullptr);
        CDNTest::TearDown();
    }

    // The flags a callback was given, in order.
    struct Calls {
        std::vector<bool> flags;
        CDNWriter::Callback callback() {
            return [this](bool ok) { flags.push_back(ok); };
        }
    };

    // Writes and steps until the callback came; `before` tells whether it came in the call.
    Calls WriteAndWait(const std::string& path, std::optional<std::string> bytes,
                       bool* before = nullptr) {
        Calls calls;
        CDNWriter::WriteFileBytesAsync(path, std::move(bytes), calls.callback());
        if (before)
            *before = !calls.flags.empty();
        EXPECT_TRUE(StepUntil([&] { return !calls.flags.empty(); }));
        StepFrames(2);
        return calls;
    }

    static std::string TemporaryOf(const std::string& path) {
        fs::path target(path);
        return (target.parent_path() / ("temp_" + target.filename().string())).string();
    }

    static std::string Zip(const std::string& name) {
        std::string source = PathOf("tree");
        Write(source + "/a.txt", "a");
        Write(source + "/sub/b.txt", "bb");
        ZipHelper::CreateZip(source, PathOf(name), "");
        return PathOf(name);
    }
};

TEST_F(CDNWriterTest, AWriteIntoAMissingDirectoryMakesItAndReportsOnALaterFrame) {
    const std::string path = PathOf("new/dir/pic.png");
    bool before = true;
    Calls calls = WriteAndWait(path, std::string("\0bytes", 6), &before);
    EXPECT_FALSE(before);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(Read(path), std::string("\0bytes", 6));
    EXPECT_FALSE(Exists(TemporaryOf(path)));

    // Zero bytes make an empty file.
    EXPECT_EQ(WriteAndWait(PathOf("empty.bin"), std::string()).flags, std::vector<bool>{true});
    EXPECT_EQ(Read(PathOf("empty.bin")), "");
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(CDNWriterTest, TheOldContentStaysUntilTheNewOneIsWholeAndThenGoesInOneStep) {
    const std::string path = PathOf("data.bin");
    Write(path, "old");
    Calls calls;
    CDNWriter::WriteFileBytesAsync(path, std::string(1 << 20, 'n'), calls.callback());
    EXPECT_EQ(Read(path), "old");
    EXPECT_TRUE(Exists(TemporaryOf(path)));
    // Meanwhile the temporary file is held: a second write to the target fails at once.
    Calls second;
    CDNWriter::WriteFileBytesAsync(path, std::string("second"), second.callback());
    EXPECT_EQ(second.flags, std::vector<bool>{false});
    EXPECT_EQ(CountLog(LogType::Error, "write file " + path + " exception: "), 1);

    ASSERT_TRUE(StepUntil([&] { return !calls.flags.empty(); }));
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(Read(path), std::string(1 << 20, 'n'));
    EXPECT_FALSE(Exists(TemporaryOf(path)));
    EXPECT_EQ(second.flags.size(), 1u);
}

TEST_F(CDNWriterTest, MissingInputIsRefusedBeforeTheCallReturns) {
    struct Case {
        std::string path;
        std::optional<std::string> bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", std::string("x"), "write file error: content or path is null"},
        {PathOf("a.bin"), std::nullopt, "write file error: content or path is null"},
        {"/", std::string("x"), "write file error: directory is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " / " + c.message);
        Calls calls;
        int lines = CountLog(LogType::Error, c.message);
        CDNWriter::WriteFileBytesAsync(c.path, c.bytes, calls.callback());
        EXPECT_EQ(calls.flags, std::vector<bool>{false});
        EXPECT_EQ(CountLog(LogType::Error, c.message), lines + 1);
    }
    StepFrames(2);
    EXPECT_FALSE(Exists(PathOf("a.bin")));
}

TEST_F(CDNWriterTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBeside) {
    const std::string path = PathOf("kept.bin");
    Write(path, "old");
    engine::platform::AtomicFileWriter::SetFailureHookForTesting(
        [](const fs::path&, size_t) { return false; });
    EXPECT_EQ(WriteAndWait(path, std::string("new")).flags, std::vector<bool>{false});
    EXPECT_EQ(CountLog(LogType::Error, "write file " + path + " exception: "), 1);
    EXPECT_EQ(Read(path), "old");
    EXPECT_FALSE(Exists(TemporaryOf(path)));
    engine::platform::AtomicFileWriter::SetFailureHookForTesting(nullptr);

    // What a killed writer left in the temporary file's place is taken over.
    Write(TemporaryOf(path), "left by a killed write");
    EXPECT_EQ(WriteAndWait(path, std::string("new")).flags, std::vector<bool>{true});
    EXPECT_EQ(Read(path), "new");
    EXPECT_FALSE(Exists(TemporaryOf(path)));
}

TEST_F(CDNWriterTest, ACallbackThatRaisesOnSuccessIsLoggedAndNotCalledAgain) {
    int calls = 0;
    auto raising = [&](bool) {
        ++calls;
        throw std::runtime_error("boom");
    };
    const std::string path = PathOf("ok.bin");
    CDNWriter::WriteFileBytesAsync(path, std::string("content"), raising);
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    StepFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CountLog(LogType::Error, "write file " + path + " exception: boom"), 1);
    EXPECT_EQ(Read(path), "content");

    calls = 0;
    const std::string archive = Zip("pack.zip");
    CDNWriter::UnZipFileAsync(archive, raising);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CountLog(LogType::Error, "UnZipFile Exception: boom"), 1);
    EXPECT_TRUE(Exists(archive)) << "a good archive is kept";
    EXPECT_EQ(Read(PathOf("pack/sub/b.txt")), "bb");
}

TEST_F(CDNWriterTest, AnArchiveUnpacksNextToItselfBeforeTheCallReturns) {
    const std::string archive = Zip("pack.zip");
    Write(PathOf("pack/a.txt"), "older");
    Calls calls;
    CDNWriter::UnZipFileAsync(archive, calls.callback());
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(Read(PathOf("pack/a.txt")), "a");
    EXPECT_EQ(Read(PathOf("pack/sub/b.txt")), "bb");
    EXPECT_TRUE(Exists(archive));
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(CDNWriterTest, AFailedUnpackDeletesOnlyAnArchiveAtFault) {
    struct Case {
        std::string path;
        std::string message;
    };
    const std::vector<Case> refused = {
        {"", "UnZipFile: path is null"},
        {PathOf("none.zip"), "UnZipFile: file not exist"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.message);
        Calls calls;
        CDNWriter::UnZipFileAsync(c.path, calls.callback());
        EXPECT_EQ(calls.flags, std::vector<bool>{false});
        EXPECT_EQ(CountLog(LogType::Error, c.message), 1);
    }

    // Not an archive: deleted, so that a new download is fetched.
    Write(PathOf("fake.zip"), "not a zip archive");
    Calls fake;
    CDNWriter::UnZipFileAsync(PathOf("fake.zip"), fake.callback());
    EXPECT_EQ(fake.flags, std::vector<bool>{false});
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back().message.rfind("UnZipFile Exception: ", 0), 0u) << log().back().message;
    EXPECT_FALSE(Exists(PathOf("fake.zip")));

    // The disk's fault (here a file where the directory must go): the archive stays.
    const std::string archive = Zip("blocked.zip");
    Write(PathOf("blocked"), "a file, not a directory");
    Calls blocked;
    int failures = CountLog(LogType::Error, "UnZipFile Exception: ");
    CDNWriter::UnZipFileAsync(archive, blocked.callback());
    EXPECT_EQ(blocked.flags, std::vector<bool>{false});
    EXPECT_EQ(CountLog(LogType::Error, "UnZipFile Exception: "), failures + 1);
    EXPECT_TRUE(Exists(archive));
}

}  // namespace
