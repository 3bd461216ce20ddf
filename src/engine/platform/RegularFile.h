#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::platform {

// Reading files that came from outside, bounded: only a regular file is read (a FIFO, a device
// or a directory in its place is refused at once instead of hanging or reading forever), and
// no more than `limit` bytes are taken. A symbolic link is followed; what it leads to must be
// a regular file too.
struct RegularFileRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    std::string bytes;
    std::string error;  // names the file and the reason unless Ok

    bool ok() const { return status == Status::Ok; }
};

RegularFileRead ReadRegularFile(const std::filesystem::path& path, size_t limit);

// Moves a file that cannot be parsed out of the way, to `<path>.damaged` (replacing an older one,
// so the newest damaged copy is kept for a look), so that the next start begins afresh instead
// of failing on it again. Returns the new path, or "" when the move failed.
std::filesystem::path MoveAside(const std::filesystem::path& path);

}  // namespace engine::platform
