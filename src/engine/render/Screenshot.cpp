/*
 * Saves RGBA pictures as PNG files and loads them back. Writing encodes the whole PNG into memory
 * first and then hands it to the atomic writer, so a failed encoding never touches the file at the
 * path. Reading checks the kind and size of the file before it allocates, then passes the bytes to
 * the decoder.
 */
#include "engine/render/Screenshot.h"

#include "engine/net/DecodedImage.h"
#include "engine/platform/AtomicFile.h"

// The writer stays private to this file (static); reading goes through the engine's one
// image decoder.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <system_error>
#include <utility>

namespace engine {

bool WritePng(const std::filesystem::path& path, const Picture& picture, std::string& error) {
    // Widened before multiplying so that large sizes do not overflow int; a 2 x 3 picture needs 24
    // bytes. The encoder trusts the dimensions, so a shorter buffer would be read past its end.
    size_t expected = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != expected) {
        error = "the picture has no pixels";
        return false;
    }
    std::string png;
    // The encoder may deliver its output in pieces, so each is appended to the string passed as
    // context. The lambda captures nothing, which lets it convert to a plain function pointer.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, picture.width, picture.height, 4, picture.rgba.data(),
                               picture.width * 4) == 0) {
        error = "the picture could not be encoded";
        return false;
    }
    return platform::AtomicFileWriter::WriteWhole(path, png, &error);
}

std::optional<Picture> ReadPng(const std::filesystem::path& path, size_t maxBytes,
                               std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path.string() + ": not a file";
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(path, ec);
    // The limit is tested before the buffer below is allocated, so an oversized file costs no
    // memory.
    if (ec || size > maxBytes) {
        error = path.string() + ": too large or unreadable";
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    // The read also fails when fewer bytes arrive than were asked for, as when the file shrinks
    // after its size was taken.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        error = path.string() + ": could not be read";
        return std::nullopt;
    }
    std::string why;
    auto image = DecodedImage::Decode(bytes.data(), bytes.size(), &why);
    if (!image) {
        error = path.string() + ": " + why;
        return std::nullopt;
    }
    return Picture{image->width, image->height, std::move(image->pixels)};
}

}  // namespace engine
