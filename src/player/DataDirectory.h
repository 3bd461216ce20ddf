#pragma once

#include "engine/platform/DirectoryLock.h"

#include <memory>
#include <string>

namespace player {

// The writable directory of one run: made when missing (parents included) and locked for the
// run, so that a second player on the same directory stops at once instead of writing the same
// files as the first. Null, with `error` saying why, when it cannot be made or another process
// holds it.
std::unique_ptr<engine::platform::DirectoryLock> ClaimDataDirectory(const std::string& directory,
                                                                    std::string& error);

}  // namespace player
