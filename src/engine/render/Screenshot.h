#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA pixels, row 0 at the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Writes `picture` as a PNG, in place of any file there only once it is whole. False with
// `error` saying why.
bool WritePng(const std::filesystem::path& path, const Picture& picture, std::string& error);
// The PNG at `path`, or nothing with `error` saying why (files beyond `maxBytes` are refused).
std::optional<Picture> ReadPng(const std::filesystem::path& path, size_t maxBytes,
                               std::string& error);

}  // namespace engine
