#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: RGBA, 8 bits a channel, rows from the top of the picture down. What an
// image request gives until the renderer has a texture type of its own to make from it.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    // PNG or JPEG bytes; nothing (and the reason in `error`) when they do not decode.
    static std::optional<DecodedImage> Decode(const void* data, size_t size, std::string* error);
};

}  // namespace engine
