#include "player/DataDirectory.h"
#include "support/BuiltProgram.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::BuiltProgram;

class DataDirectoryTest : public ::testing::Test {
protected:
    testing_support::TestDirectory m_scratch{"vesk-data"};
    const fs::path& m_root = m_scratch.path();
};

TEST_F(DataDirectoryTest, AMissingDirectoryIsMadeWithItsParents) {
    std::string dir = (m_root / "a" / "b").string();
    std::string error;
    EXPECT_TRUE(player::ClaimDataDirectory(dir, error)) << error;
    EXPECT_TRUE(fs::is_directory(dir));

    std::ofstream(m_root / "file") << "not a directory";
    EXPECT_FALSE(player::ClaimDataDirectory((m_root / "file").string(), error));
    EXPECT_NE(error.find("cannot make the data directory"), std::string::npos) << error;
}

// What a second player sees: it stops before touching anything, with the reason and a failure
// status, while the first holds the directory.
TEST_F(DataDirectoryTest, ASecondPlayerOnTheSameDirectoryStopsAtOnce) {
    std::string dir = (m_root / "data").string();
    std::string error;
    auto running = player::ClaimDataDirectory(dir, error);
    ASSERT_TRUE(running) << error;

    fs::path output = m_root / "second.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    auto command = BuiltProgram(VESK_PLAYER, {"run", "--data", dir, "--frames", "1", "--fast"});
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(output);
    std::string message{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(message, "veskhost run: cannot use the data directory: " + dir +
                           " is in use by another process\n");
}

}  // namespace
