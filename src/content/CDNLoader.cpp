/*
 * Turns local files into text or sprites for callers that wait on a callback. The existence check
 * runs on the calling thread, while the read, and for a picture the decode, goes through
 * CDNFileWork to the file thread. A sprite request looks in the cache first; on a miss a coroutine
 * awaits the decoded image and passes it to Cache, which builds the texture and sprite. The file
 * work touches neither the static maps nor any engine object, so the maps need no lock.
 */
#include "content/CDNLoader.h"

#include "content/CDNFileWork.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/net/DecodedImage.h"
#include "engine/platform/RegularFile.h"

#include <new>
#include <string_view>

namespace {

constexpr std::string_view kFileScheme = "file://";

// A file's text, or nothing when it cannot be read. On the file thread.
std::optional<std::string> ReadText(const std::string& path, size_t limit) {
    // Running out of memory counts as an unreadable file, so the exception stays inside the work
    // and the caller still gets its answer.
    try {
        auto read = engine::platform::ReadRegularFile(path, limit);
        if (!read.ok())
            return std::nullopt;
        return engine::utf8::WithReplacement(read.bytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

// A picture decoded on the file thread, or why there is none.
struct CDNLoader::Image {
    // Set only on success; otherwise error says why. Being a pointer, it also lets Cache move the
    // pixels out through a const Image.
    std::shared_ptr<engine::DecodedImage> decoded;
    std::string error;

    static Image Read(const std::string& path, size_t limit) {
        Image image;
        try {
            auto read = engine::platform::ReadRegularFile(path, limit);
            if (!read.ok()) {
                image.error = read.error;
                return image;
            }
            std::string why;
            if (auto decoded =
                    engine::DecodedImage::Decode(read.bytes.data(), read.bytes.size(), &why))
                image.decoded = std::make_shared<engine::DecodedImage>(std::move(*decoded));
            else
                image.error = path + ": " + why;
        } catch (const std::bad_alloc&) {
            image.error = path + ": not enough memory to decode it";
        }
        return image;
    }
};

std::string CDNLoader::GetWebRequestFilePath(const std::string& fullPath) {
    return std::string(kFileScheme) + fullPath;
}

void CDNLoader::LoadText(const std::string& fullPath, TextCallback callback) {
    if (!CDNFileWork::FileExists(fullPath)) {
        engine::Log::Info("CDNLoader LoadText " + fullPath + " not exist");
        if (callback)
            callback(std::nullopt);
        return;
    }
    auto read = CDNFileWork::Run<std::optional<std::string>>(
        [path = fullPath, limit = CDNFileWork::MaxBytes()] { return ReadText(path, limit); });
    if (callback)
        read.Then(std::move(callback));
}

void CDNLoader::LoadSprite(const std::string& fullPath, SpriteCallback callback) {
    // Before the cache: a cached sprite of a file deleted since is not handed out.
    if (!CDNFileWork::FileExists(fullPath)) {
        engine::Log::Info("CDNLoader LoadSprite " + fullPath + " not exist");
        if (callback)
            callback(nullptr);
        return;
    }
    std::string address = GetWebRequestFilePath(fullPath);
    // An entry appears only when a load finishes, so two quick calls for one new file both miss
    // here and both decode it.
    if (auto cached = _sprites.find(address); cached != _sprites.end()) {
        if (callback)
            callback(cached->second.get());
        return;
    }
    StartCoroutine(LoadSpriteEnumerator(std::move(address), std::move(callback)));
}

// Abandoned with the loader: the read then finishes on its thread and is dropped unseen.
engine::Task<> CDNLoader::LoadSpriteEnumerator(std::string address, SpriteCallback callback) {
    auto read = CDNFileWork::Run<Image>(
        [path = address.substr(kFileScheme.size()), limit = CDNFileWork::MaxBytes()] {
            return Image::Read(path, limit);
        });
    const Image& image = co_await read;
    if (!image.decoded) {
        engine::Log::Info("CDNLoader LoadSpriteEnumerator error " + image.error);
        if (callback)
            callback(nullptr);
        co_return;
    }
    engine::Sprite* sprite = Cache(address, image);
    if (callback)
        callback(sprite);
}

engine::Sprite* CDNLoader::Cache(const std::string& address, const Image& image) {
    // The pixels are moved out below, so an Image can be cached only once; its width and height
    // are still read for the Rect.
    engine::DecodedImage& decoded = *image.decoded;
    auto texture = std::make_unique<engine::Texture2D>(
        "", decoded.width, decoded.height, std::vector<uint8_t>(std::move(decoded.pixels)));
    auto sprite = std::make_unique<engine::Sprite>(
        "", texture.get(),
        engine::Rect(0, 0, static_cast<float>(decoded.width), static_cast<float>(decoded.height)));
    // Taken now because sprite is null once it has moved into the map.
    engine::Sprite* made = sprite.get();
    auto keep = [](auto& cache, const std::string& key, auto entry) {
        auto& slot = cache[key];
        if (slot)
            _superseded.push_back(std::move(slot));
        slot = std::move(entry);
    };
    // Only ownership moves here, so the raw texture pointer inside the sprite stays valid.
    keep(_textures, address, std::move(texture));
    keep(_sprites, address, std::move(sprite));
    return made;
}

// The containers are static and would outlive the instance if not emptied here. Sprite pointers
// handed to callbacks dangle afterwards.
void CDNLoader::OnDestroy() {
    _textures.clear();
    _sprites.clear();
    _superseded.clear();
}
