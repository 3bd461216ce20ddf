#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

RegularFileRead Failure(RegularFileRead::Status status, const fs::path& path,
                        const std::string& reason, int errorNumber = 0) {
    RegularFileRead read;
    read.status = status;
    read.error = path.string() + ": " + reason;
    read.reason = reason;
    read.errorNumber = errorNumber;
    return read;
}

RegularFileRead Failure(const fs::path& path, int errorNumber) {
    return Failure(
        errorNumber == ENOENT ? RegularFileRead::Status::Missing : RegularFileRead::Status::Failed,
        path, std::strerror(errorNumber), errorNumber);
}

FileStamp StampOfInfo(const struct stat& info) {
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<uint64_t>(info.st_size);
    stamp.modifiedNs = int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.changedNs = int64_t{info.st_ctim.tv_sec} * 1'000'000'000 + info.st_ctim.tv_nsec;
    return stamp;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

RegularFileRead ReadRegularFile(const fs::path& path, size_t limit) {
    // Non-blocking, so that opening a FIFO nobody writes to returns at once; fstat then refuses it.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return Failure(path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return Failure(path, errno);
    if (!S_ISREG(info.st_mode))
        return Failure(RegularFileRead::Status::NotRegular, path, "not a regular file");
    auto size = static_cast<size_t>(info.st_size);
    if (size > limit) {
        return Failure(
            RegularFileRead::Status::TooLarge, path,
            std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " allowed");
    }
    RegularFileRead read;
    read.bytes.resize(size);
    size_t done = 0;
    // The file may change while it is read: never past the size seen, and a short file is
    // taken as it is.
    while (done < size) {
        ssize_t n = ::read(file.get(), read.bytes.data() + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failure(path, errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    read.bytes.resize(done);
    read.stamp = StampOfInfo(info);
    read.status = RegularFileRead::Status::Ok;
    return read;
}

std::optional<FileStamp> StampOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOfInfo(info);
}

fs::path MoveAside(const fs::path& path) {
    fs::path aside = path;
    aside += ".damaged";
    std::error_code ec;
    fs::rename(path, aside, ec);
    return ec ? fs::path() : aside;
}

}  // namespace engine::platform
