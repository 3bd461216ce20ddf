#pragma once

#include <string>
#include <string_view>

namespace engine {

// SHA-256 as 64 lowercase hexadecimal digits: what the catalog records for every file.
std::string Sha256Hex(std::string_view bytes);
bool IsLowerHex(std::string_view text, size_t length);

}  // namespace engine
