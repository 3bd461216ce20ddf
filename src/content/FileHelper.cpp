#include "content/FileHelper.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool FileHelper::RemoveFile(const std::string& fullPath) {
    if (fullPath.empty()) {
        engine::Log::Info("file path is null");
        return false;
    }
    std::error_code ec;
    // Only a file counts: a directory at the path is "not a file", never removed here. A NUL
    // would cut the path short and name another file.
    auto status = fs::status(fullPath, ec);
    if (fullPath.find('\0') != std::string::npos || !fs::exists(status) ||
        fs::is_directory(status)) {
        engine::Log::Info("file not exist");
        return false;
    }
    if (!fs::remove(fullPath, ec) || ec) {
        std::string message = ec ? ec.message() : "the file vanished before it was deleted";
        engine::Log::Error("delete file " + fullPath + " exception: " + message);
        return false;
    }
    return true;
}
