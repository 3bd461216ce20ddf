#pragma once

#include <string>

namespace engine::platform {

// Opens an address in the desktop's browser (xdg-open), without a shell in between, so the
// address cannot turn into a command. Returns false when no opener could be started.
bool OpenInBrowser(const std::string& url);

}  // namespace engine::platform
