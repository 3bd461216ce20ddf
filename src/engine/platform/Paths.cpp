#include "engine/platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine::platform {

std::string UserDataDirectory(const std::string& applicationName) {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    std::filesystem::path directory = base / applicationName;
    std::error_code ignored;  // a directory that cannot be made shows up at the first write
    std::filesystem::create_directories(directory, ignored);
    return directory.string();
}

}  // namespace engine::platform
