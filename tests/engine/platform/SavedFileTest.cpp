// The atomic writer and the bounded reader that every file a player keeps goes through.
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DirectoryLock.h"
#include "engine/platform/RegularFile.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::platform::AtomicFileWriter;
using engine::platform::ReadRegularFile;
using engine::platform::RegularFileRead;

class SavedFileTest : public ::testing::Test {
protected:
    // The hook is static and outlives the test. Clearing it here covers a test that stops at a
    // failed ASSERT before its own reset, which would otherwise make later writes fail.
    void TearDown() override { AtomicFileWriter::SetFailureHookForTesting(nullptr); }

    // Opened in binary so the bytes come back unchanged. A missing file reads as an empty string,
    // so tests that care about existence check it separately.
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before m_dir, which refers to its path: members are initialised in order
    // of declaration.
    testing_support::TestDirectory m_scratch{"vesk-saved"};
    const fs::path& m_dir = m_scratch.path();
};

TEST_F(SavedFileTest, ANewFileReplacesTheOldOneWholeAndLeavesNothingBeside) {
    fs::path target = m_dir / "store.bin";
    ASSERT_TRUE(AtomicFileWriter::WriteWhole(target, "old"));
    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Write("new ") && writer.Write("content"));
    EXPECT_EQ(Read(target), "old") << "the target changes only at the commit";
    ASSERT_TRUE(writer.Commit()) << writer.error();
    EXPECT_EQ(Read(target), "new content");
    // The full listing is compared, so a temporary file left behind by the commit would show up
    // here.
    EXPECT_EQ(Names(), std::vector<std::string>{"store.bin"});
    EXPECT_FALSE(writer.Commit()) << "a writer commits once";
}

TEST_F(SavedFileTest, AFailedOrAbandonedWriteLeavesTheOldFileAndSaysWhy) {
    fs::path target = m_dir / "store.bin";
    ASSERT_TRUE(AtomicFileWriter::WriteWhole(target, "kept"));

    // A disk that fills up after the first kilobyte.
    AtomicFileWriter::SetFailureHookForTesting(
        [](const fs::path&, size_t written) { return written < 1024; });
    {
        AtomicFileWriter writer(target);
        // This write passes the 1024 mark yet succeeds; the next one, starting from 2048 written
        // bytes, is refused.
        EXPECT_TRUE(writer.Write(std::string(2048, 'x')));
        EXPECT_FALSE(writer.Write("tail"));
        // One failed write spoils the writer: the commit must not put a truncated file in place.
        EXPECT_FALSE(writer.Commit());
        EXPECT_NE(writer.error().find("store.bin"), std::string::npos) << writer.error();
        EXPECT_NE(writer.error().find("No space left"), std::string::npos) << writer.error();
    }
    // Cleared so that the next writer is abandoned purely for lack of a commit, not because of a
    // simulated full disk.
    AtomicFileWriter::SetFailureHookForTesting(nullptr);
    {
        // The inner scope matters: the writer's destructor has to run before the directory is
        // listed below.
        AtomicFileWriter dropped(target);
        dropped.Write("never committed");
    }

    EXPECT_EQ(Read(target), "kept");
    EXPECT_EQ(Names(), std::vector<std::string>{"store.bin"}) << "temporary files are removed";
}

TEST_F(SavedFileTest, AWriteIntoAMissingDirectoryFailsWithoutCreatingAnything) {
    std::string error;
    // The parent directory "no" does not exist, and the writer reports that instead of creating
    // it.
    EXPECT_FALSE(AtomicFileWriter::WriteWhole(m_dir / "no" / "file", "x", &error));
    EXPECT_NE(error.find("no/file"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(m_dir / "no"));
}

TEST_F(SavedFileTest, AWriterWithALimitNeverPutsALargerFileInPlace) {
    fs::path target = m_dir / "store.bin";
    ASSERT_TRUE(AtomicFileWriter::WriteWhole(target, "kept"));
    AtomicFileWriter writer(target, 10);
    EXPECT_TRUE(writer.Write("12345678"));
    // 8 bytes are already in, so 3 more would make 11, over the limit of 10.
    EXPECT_FALSE(writer.Write("9ab"));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.errorNumber(), EFBIG);
    EXPECT_EQ(Read(target), "kept");
}

TEST_F(SavedFileTest, OnlyTheLeftoversOfKilledWritersOfTheTargetAreRemoved) {
    // One real leftover among near misses: the target itself, a name with the same prefix but
    // another ending, another file's leftover, and a damaged copy.
    for (const char* name : {"store.bin", "store.bin.tmp.Ab3xYz", "store.bin.tmp.notes",
                             "other.bin.tmp.Ab3xYz", "store.bin.damaged"}) {
        AtomicFileWriter::WriteWhole(m_dir / name, name);
    }
    AtomicFileWriter::RemoveLeftovers(m_dir / "store.bin");
    // Only store.bin.tmp.Ab3xYz is gone. The list is in sorted order because Names() sorts.
    EXPECT_EQ(Names(), (std::vector<std::string>{"other.bin.tmp.Ab3xYz", "store.bin",
                                                 "store.bin.damaged", "store.bin.tmp.notes"}));
}

TEST_F(SavedFileTest, ANamedTemporaryIsHeldByOneWriterAndTakenOverFromAKilledOne) {
    fs::path target = m_dir / "pic.png", temporary = m_dir / "temp_pic.png";
    {
        AtomicFileWriter first(target, temporary);
        ASSERT_TRUE(first.ok()) << first.error();
        // The first writer is still alive and holds the temporary file, so the second fails at
        // construction and its writes are refused.
        AtomicFileWriter second(target, temporary);
        EXPECT_EQ(second.errorNumber(), EBUSY) << second.error();
        EXPECT_FALSE(second.Write("second"));
        ASSERT_TRUE(first.Write("first") && first.Flush() && first.Commit()) << first.error();
    }
    EXPECT_EQ(Read(target), "first");
    EXPECT_EQ(Names(), std::vector<std::string>{"pic.png"}) << "the other writer removed nothing";

    // A killed writer's temporary file is emptied and used; one dropped unused goes.
    std::ofstream(temporary) << "a longer leftover of a killed write";
    AtomicFileWriter again(target, temporary);
    ASSERT_TRUE(again.Write("new") && again.Commit()) << again.error();
    // The leftover was longer than "new", so without emptying it first its tail would follow the
    // new content.
    EXPECT_EQ(Read(target), "new");
    { AtomicFileWriter dropped(target, temporary); }
    EXPECT_EQ(Names(), std::vector<std::string>{"pic.png"});

    // A link in the temporary file's place is never written through.
    fs::path elsewhere = m_dir / "elsewhere";
    std::ofstream(elsewhere) << "untouched";
    fs::create_symlink(elsewhere, temporary);
    AtomicFileWriter linked(target, temporary);
    EXPECT_FALSE(linked.ok());
    EXPECT_EQ(Read(elsewhere), "untouched");
    // The refused writer also leaves the link itself where it was.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(temporary)));
}

TEST_F(SavedFileTest, AStampChangesWithEveryNewVersionOfTheFile) {
    fs::path file = m_dir / "store.bin";
    EXPECT_FALSE(engine::platform::StampOf(file));
    AtomicFileWriter::WriteWhole(file, "one");
    RegularFileRead read = ReadRegularFile(file, 100);
    // The stamp returned with the bytes equals one taken separately, so a reader can later tell
    // whether its copy is still current.
    EXPECT_EQ(engine::platform::StampOf(file), read.stamp);
    AtomicFileWriter::WriteWhole(file, "two");  // same size, another inode
    auto second = engine::platform::StampOf(file);
    EXPECT_NE(second, read.stamp);
    // The temporary stream closes at the end of this statement, so the appended byte is in the
    // file before the next stamp is taken.
    std::ofstream(file, std::ios::app) << "!";  // same inode, another size
    EXPECT_NE(engine::platform::StampOf(file), second);
}

TEST_F(SavedFileTest, ADirectoryIsLockedByOneHolderAtATime) {
    std::string error;
    auto first = engine::platform::DirectoryLock::TryLock(m_dir, error);
    ASSERT_TRUE(first) << error;
    // Refused even though the holder is this same process, so the lock belongs to the returned
    // object and not to the process.
    EXPECT_FALSE(engine::platform::DirectoryLock::TryLock(m_dir, error));
    EXPECT_NE(error.find("in use by another process"), std::string::npos) << error;
    // Destroying the holder releases the lock, which lets the next attempt succeed.
    first.reset();
    EXPECT_TRUE(engine::platform::DirectoryLock::TryLock(m_dir, error)) << error;
    EXPECT_FALSE(engine::platform::DirectoryLock::TryLock(m_dir / "missing", error));
    EXPECT_NE(error.find("cannot open the lock file"), std::string::npos) << error;
}

TEST_F(SavedFileTest, OnlyRegularFilesAreReadAndOnlyUpToTheLimit) {
    AtomicFileWriter::WriteWhole(m_dir / "small", "12345");
    // Opening a fifo for reading normally blocks until a writer appears, so a reader that did so
    // would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    // An endless device behind a link: the file type has to be judged on what the link leads to.
    fs::create_symlink("/dev/zero", m_dir / "zero");
    fs::create_symlink(m_dir / "small", m_dir / "link");
    fs::create_directory(m_dir / "dir");

    struct Case {
        const char* name;
        size_t limit;
        RegularFileRead::Status status;
        const char* bytes;
    };
    // The limit is inclusive: 5 bytes pass with a limit of 5 and are TooLarge with 4. A refused
    // file yields no bytes, not a cut-off part, and a link to a regular file is followed.
    const Case cases[] = {
        {"small", 5, RegularFileRead::Status::Ok, "12345"},
        {"link", 5, RegularFileRead::Status::Ok, "12345"},
        {"small", 4, RegularFileRead::Status::TooLarge, ""},
        {"missing", 5, RegularFileRead::Status::Missing, ""},
        {"fifo", 5, RegularFileRead::Status::NotRegular, ""},
        {"zero", 5, RegularFileRead::Status::NotRegular, ""},
        {"dir", 5, RegularFileRead::Status::NotRegular, ""},
    };
    for (const Case& c : cases) {
        RegularFileRead read = ReadRegularFile(m_dir / c.name, c.limit);
        EXPECT_EQ(read.status, c.status) << c.name << ": " << read.error;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
        if (!read.ok()) {
            EXPECT_NE(read.error.find(c.name), std::string::npos) << read.error;
        }
    }
}

TEST_F(SavedFileTest, ADamagedFileIsMovedAsideAndTheNewestCopyKept) {
    fs::path file = m_dir / "UserDefault.xml";
    AtomicFileWriter::WriteWhole(file, "first damage");
    EXPECT_EQ(engine::platform::MoveAside(file), m_dir / "UserDefault.xml.damaged");
    AtomicFileWriter::WriteWhole(file, "second damage");
    // The .damaged name is already taken by the first copy, which this move replaces.
    engine::platform::MoveAside(file);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Read(m_dir / "UserDefault.xml.damaged"), "second damage");
    EXPECT_EQ(engine::platform::MoveAside(file), fs::path()) << "nothing there to move";
}

}  // namespace
