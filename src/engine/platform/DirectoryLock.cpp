#include "engine/platform/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::platform {

std::unique_ptr<DirectoryLock> DirectoryLock::TryLock(const std::filesystem::path& directory,
                                                      std::string& error) {
    // The lock file holds nothing; it only names what is locked, so it is left in place.
    std::filesystem::path path = directory / kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int failure = errno;
        ::close(fd);
        error = failure == EWOULDBLOCK
                    ? directory.string() + " is in use by another process"
                    : "cannot lock " + path.string() + ": " + std::strerror(failure);
        return nullptr;
    }
    return std::unique_ptr<DirectoryLock>(new DirectoryLock(fd));
}

DirectoryLock::~DirectoryLock() {
    ::close(m_fd);  // closing the only descriptor releases the lock
}

}  // namespace engine::platform
