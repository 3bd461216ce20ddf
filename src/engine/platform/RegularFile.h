#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::platform {

// Which file, in which version: a replacement (another inode), another size, or a write or touch
// (other times, as finely as the file system keeps them) changes it, so a reader that kept what
// it parsed can tell with one stat whether it must read the file again.
struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0, changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of what is at path now (a link followed); nullopt when nothing is there.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// Reading files that came from outside, bounded: only a regular file is read (a FIFO, a device
// or a directory in its place is refused at once instead of hanging or reading forever), and
// no more than `limit` bytes are taken. A symbolic link is followed; what it leads to must be
// a regular file too.
struct RegularFileRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    std::string bytes;
    FileStamp stamp;      // of the file as it was opened, when Ok
    std::string error;    // names the file and the reason unless Ok
    std::string reason;   // the reason alone
    int errorNumber = 0;  // errno of a failed open or read

    bool ok() const { return status == Status::Ok; }
};

RegularFileRead ReadRegularFile(const std::filesystem::path& path, size_t limit);

// Moves a file that cannot be parsed out of the way, to `<path>.damaged` (replacing an older one,
// so the newest damaged copy is kept for a look), so that the next start begins afresh instead
// of failing on it again. Returns the new path, or "" when the move failed.
std::filesystem::path MoveAside(const std::filesystem::path& path);

}  // namespace engine::platform
