#include "player/DataDirectory.h"

#include <filesystem>
#include <system_error>

namespace player {

std::unique_ptr<engine::platform::DirectoryLock> ClaimDataDirectory(const std::string& directory,
                                                                    std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = "cannot make the data directory " + directory + ": " + ec.message();
        return nullptr;
    }
    return engine::platform::DirectoryLock::TryLock(directory, error);
}

}  // namespace player
