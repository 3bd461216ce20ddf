#include "storage/DictFile.h"

#include "engine/core/Log.h"
#include "storage/StoreFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

bool DictFile::IsAccessDenied(int error) {
    return error == EACCES || error == EPERM || error == EISDIR;
}

void DictFile::LogFailure(std::string_view prefix, const std::string& path,
                          std::string_view message) {
    engine::Log::Error(std::string(prefix) + path + " exception: " + std::string(message));
}

void DictFile::Damaged(std::string_view prefix, const std::string& path, std::string_view message) {
    LogFailure(prefix, path, message);
    StoreFile::SetAside(path);
}

DictFile::ReadResult DictFile::ReadAll(const std::string& path, std::string& bytes) {
    using Status = engine::platform::RegularFileRead::Status;
    engine::platform::RegularFileRead read = StoreFile::Read(path);
    if (read.status == Status::Missing)
        return ReadResult::Missing;
    if (read.status == Status::NotRegular) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            return ReadResult::Missing;
    }
    if (read.status == Status::Failed && IsAccessDenied(read.errorNumber)) {
        throw std::system_error(read.errorNumber, std::generic_category(), "read file " + path);
    }
    if (!read.ok()) {
        Damaged(kReadPrefix, path, read.reason);
        return ReadResult::Failed;
    }
    bytes = std::move(read.bytes);
    return ReadResult::Read;
}
