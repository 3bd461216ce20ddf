#pragma once

#include <string>

namespace engine::platform {

// The per-user directory where an application keeps its data: $XDG_DATA_HOME/<app>, else
// ~/.local/share/<app>. No trailing separator. Created when missing.
std::string UserDataDirectory(const std::string& applicationName);

}  // namespace engine::platform
