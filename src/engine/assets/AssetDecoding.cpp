/*
 * Takes asset files from bytes towards finished assets in two steps. DecodeAsset does the work
 * that needs no other asset and fills a DecodedFile; for JSON types, ReadJsonAsset can then build
 * the object from the parsed document. The first step reports failure by returning false with a
 * text, the second through the ReadContext.
 */
#include "engine/assets/AssetDecoding.h"

#include "engine/assets/DataAssetTypes.h"
#include "engine/assets/Material.h"
#include "engine/assets/SdfFont.h"
#include "engine/assets/SkeletonData.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/net/DecodedImage.h"

#include <fmt/format.h>

#include <rapidjson/error/en.h>
#include <stb/stb_image.h>
#include <algorithm>

#include <climits>

namespace engine {

bool IsPng(std::string_view bytes) {
    static constexpr char kSignature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The array has no terminating zero, so sizeof is exactly the 8 signature bytes.
    return bytes.size() >= sizeof kSignature &&
           bytes.substr(0, sizeof kSignature) == std::string_view(kSignature, sizeof kSignature);
}

bool ReadPngSize(std::string_view bytes, int& width, int& height) {
    int channels = 0;
    // stb takes the length as an int, so a larger buffer is refused before the cast could change
    // its value.
    return IsPng(bytes) && bytes.size() <= static_cast<size_t>(INT_MAX) &&
           stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &width, &height, &channels) == 1;
}

bool ParseJson(std::string_view text, rapidjson::Document& document, std::string& error) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        // The line too, so an author finds the place in the file.
        size_t offset = std::min(document.GetErrorOffset(), text.size());
        auto line =
            1 + std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(offset), '\n');
        error = fmt::format("invalid JSON at line {} (offset {}): {}", line, offset,
                            rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    return true;
}

// Go by the result, not by out.json: the document is set before parsing and stays there when the
// parse fails. Parsing copies the strings into the document, so `bytes` may end with this call.
bool DecodeAsset(AssetType type, std::string bytes, DecodedFile& out, std::string& error) {
    if (IsJsonAssetType(type)) {
        out.json = std::make_unique<rapidjson::Document>();
        return ParseJson(bytes, *out.json, error);
    }
    switch (type) {
        case AssetType::Texture2D: {
            if (!IsPng(bytes)) {
                error = "not a PNG image";
                return false;
            }
            std::string why;
            auto image = DecodedImage::Decode(bytes.data(), bytes.size(), &why);
            if (!image) {
                error = fmt::format("PNG could not be decoded: {}", why);
                return false;
            }
            out.width = image->width;
            out.height = image->height;
            out.pixels = std::move(image->pixels);
            return true;
        }
        case AssetType::AudioClip:
            out.wav = ReadWav(bytes, &error);
            return out.wav.has_value();
        default:
            // Reached by TextAsset and Font, whose bytes are passed on as they are.
            out.bytes = std::move(bytes);
            return true;
    }
}

namespace {

// Fills the asset's Definition from the JSON, then builds the asset from it. No return follows
// context.Fail, so this depends on Fail throwing.
template <typename Asset>
std::unique_ptr<Object> ReadDefined(const rapidjson::Value& document, ReadContext& context,
                                    std::string name) {
    typename Asset::Definition definition;
    RecordOf<typename Asset::Definition>().Read(document, context, definition,
                                                AssetClass<Asset>::request.className);
    try {
        return std::make_unique<Asset>(std::move(name), std::move(definition));
    } catch (const ContentError& e) {
        context.Fail(e.what());
    }
}

}  // namespace

std::unique_ptr<Object> ReadJsonAsset(AssetType type, const rapidjson::Value& document,
                                      ReadContext& context, std::string name) {
    switch (type) {
        case AssetType::DataAsset:
            return DataAssetTypes::Read(document, context, std::move(name));
        case AssetType::SpriteAtlas:
            return ReadDefined<SpriteAtlas>(document, context, std::move(name));
        case AssetType::SkeletonData:
            return ReadDefined<SkeletonData>(document, context, std::move(name));
        case AssetType::SdfFont:
            return ReadDefined<SdfFont>(document, context, std::move(name));
        case AssetType::Material:
            return ReadDefined<Material>(document, context, std::move(name));
        // Prefab and Scene end here too, although DecodeAsset parses them as JSON.
        default:
            context.Fail(fmt::format("{} is not read from JSON here", AssetTypeName(type)));
    }
}

// So "ui/star.big.png" gives "star.big". A dot that starts the file name is no extension:
// "ui/.config" gives ".config".
std::string AssetNameOf(std::string_view key) {
    size_t slash = key.rfind('/');
    std::string_view file = slash == std::string_view::npos ? key : key.substr(slash + 1);
    size_t dot = file.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        file = file.substr(0, dot);
    return std::string(file);
}

}  // namespace engine
