#include "storage/DictFile.h"

#include "content/FileHelper.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <sys/stat.h>

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

}  // namespace

bool DictFile::IsAccessDenied(int error) {
    return error == EACCES || error == EPERM || error == EISDIR;
}

void DictFile::Fail(std::string_view prefix, const std::string& path, std::string_view message) {
    FileHelper::RemoveFile(path);
    engine::Log::Error(std::string(prefix) + path + " exception: " + std::string(message));
}

DictFile::ReadResult DictFile::ReadAll(const std::string& path, std::string& bytes) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status) || std::filesystem::is_directory(status)) {
        return ReadResult::Missing;
    }
    // A device or pipe could block or never end; only a regular file is read.
    if (!std::filesystem::is_regular_file(status)) {
        Fail(kReadPrefix, path, "not a regular file");
        return ReadResult::Failed;
    }
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        int error = errno;
        if (IsAccessDenied(error)) {
            throw std::system_error(error, std::generic_category(), "read file " + path);
        }
        Fail(kReadPrefix, path, std::strerror(error));
        return ReadResult::Failed;
    }
    // The size the file has now bounds what is read, whatever its records claim.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0) {
        int error = errno;
        file.reset();
        Fail(kReadPrefix, path, std::strerror(error));
        return ReadResult::Failed;
    }
    bytes.assign(static_cast<size_t>(info.st_size), '\0');
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get())) {
        int error = errno;
        file.reset();
        Fail(kParsePrefix, path, std::strerror(error));
        return ReadResult::Failed;
    }
    bytes.resize(got);  // a file that shrank meanwhile reads as cut short
    return ReadResult::Read;
}
