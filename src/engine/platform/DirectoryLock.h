#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine::platform {

// One process at a time in a directory: an exclusive lock (flock) on a lock file inside it,
// held while the object lives and dropped by the system when the process ends, however it ends.
// Taking it never waits: a directory another process holds is refused at once.
class DirectoryLock {
public:
    static constexpr const char* kFileName = "veskhost.lock";

    // The lock, or null with `error` saying why (held by another process, or the lock file
    // cannot be made).
    static std::unique_ptr<DirectoryLock> TryLock(const std::filesystem::path& directory,
                                                  std::string& error);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    explicit DirectoryLock(int fd) : m_fd(fd) {}

    int m_fd;
};

}  // namespace engine::platform
