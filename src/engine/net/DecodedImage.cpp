#include "engine/net/DecodedImage.h"

// The decoder stays private to this file (static), so another module may embed its own copy.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// A bound on what a hostile file can make us allocate; no texture of ours is larger.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <climits>
#include <cstring>

namespace engine {

std::optional<DecodedImage> DecodedImage::Decode(const void* data, size_t size,
                                                 std::string* error) {
    auto fail = [error](const char* why) -> std::optional<DecodedImage> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (size == 0)
        return fail("empty image data");
    if (size > static_cast<size_t>(INT_MAX))
        return fail("image data too large");
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(static_cast<const stbi_uc*>(data),
                                             static_cast<int>(size), &width, &height, &channels, 4);
    if (decoded == nullptr)
        return fail(stbi_failure_reason());
    DecodedImage image;
    image.width = width;
    image.height = height;
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    image.pixels.assign(decoded, decoded + bytes);
    stbi_image_free(decoded);
    return image;
}

}  // namespace engine
