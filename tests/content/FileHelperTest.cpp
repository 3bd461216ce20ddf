#include "content/FileHelper.h"
#include "engine/core/Application.h"
#include "support/EngineTest.h"

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::LogType;

namespace {

class FileHelperTest : public testing_support::EngineTest {
protected:
    std::string PathOf(const std::string& name) {
        return engine::Application::persistentDataPath() + "/" + name;
    }
};

TEST_F(FileHelperTest, DeletesAnExistingFile) {
    std::string path = PathOf("a.bin");
    std::ofstream(path) << "x";
    EXPECT_TRUE(FileHelper::RemoveFile(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(log().size(), 0u);
}

TEST_F(FileHelperTest, EmptyPathAndMissingFileAnswerFalseWithTheirMessage) {
    EXPECT_FALSE(FileHelper::RemoveFile(""));
    EXPECT_EQ(CountLog(LogType::Info, "file path is null"), 1);

    EXPECT_FALSE(FileHelper::RemoveFile(PathOf("missing.bin")));
    EXPECT_EQ(CountLog(LogType::Info, "file not exist"), 1);

    // A NUL cuts nothing short: "kept.bin\0x" is not kept.bin.
    std::ofstream(PathOf("kept.bin")) << "x";
    EXPECT_FALSE(FileHelper::RemoveFile(PathOf("kept.bin") + std::string("\0x", 2)));
    EXPECT_TRUE(fs::exists(PathOf("kept.bin")));

    // A directory is not a file: it is reported missing and left alone.
    fs::create_directory(PathOf("dir"));
    EXPECT_FALSE(FileHelper::RemoveFile(PathOf("dir")));
    EXPECT_EQ(CountLog(LogType::Info, "file not exist"), 3);
    EXPECT_TRUE(fs::is_directory(PathOf("dir")));
}

// Makes deleting the file fail: an immutable file (works for root too, where the file system
// supports it), else a read-only directory. Undo() lets the test clean up.
class Undeletable {
public:
    explicit Undeletable(const std::string& path) : m_path(path) {
        int fd = open(path.c_str(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            close(fd);
        if (!m_immutable && geteuid() != 0) {
            fs::permissions(fs::path(path).parent_path(),
                            fs::perms::owner_read | fs::perms::owner_exec);
            m_readOnlyDirectory = true;
        }
    }
    ~Undeletable() { Undo(); }
    bool active() const { return m_immutable || m_readOnlyDirectory; }
    void Undo() {
        if (m_immutable) {
            int fd = open(m_path.c_str(), O_RDONLY);
            int flags = 0;
            if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                close(fd);
            m_immutable = false;
        }
        if (m_readOnlyDirectory) {
            fs::permissions(fs::path(m_path).parent_path(), fs::perms::owner_all);
            m_readOnlyDirectory = false;
        }
    }

private:
    std::string m_path;
    bool m_immutable = false;
    bool m_readOnlyDirectory = false;
};

TEST_F(FileHelperTest, AFailedDeletionIsLoggedWithPathAndReason) {
    fs::create_directory(PathOf("locked"));
    std::string path = PathOf("locked/a.bin");
    std::ofstream(path) << "x";
    Undeletable guard(path);
    if (!guard.active())
        GTEST_SKIP() << "cannot make a file undeletable here";

    EXPECT_FALSE(FileHelper::RemoveFile(path));
    guard.Undo();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(CountLog(LogType::Error, "delete file " + path + " exception: "), 1);
}

}  // namespace
