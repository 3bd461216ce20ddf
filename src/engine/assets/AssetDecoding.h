#pragma once

#include "engine/assets/AssetType.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Serialization.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a reader thread makes of a verified file, so the main thread only has to build the
// asset: PNG pixels, WAV samples, a parsed JSON document, or the bytes themselves.
struct DecodedFile {
    std::string bytes;
    std::unique_ptr<rapidjson::Document> json;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::optional<WavData> wav;
};

// Any thread. False (with `error`) for bytes that are not what the type says.
bool DecodeAsset(AssetType type, std::string bytes, DecodedFile& out, std::string& error);

// Parses outside JSON without recursion (deep nesting cannot overflow the stack). False (with
// `error` giving the offset and reason) for invalid JSON.
bool ParseJson(std::string_view text, rapidjson::Document& document, std::string& error);

bool IsPng(std::string_view bytes);
// The size of a PNG image from its header, without decoding it.
bool ReadPngSize(std::string_view bytes, int& width, int& height);

// Main thread: builds a data table, sprite atlas, skeleton, SDF font or material from its
// parsed JSON. Throws ContentError.
std::unique_ptr<Object> ReadJsonAsset(AssetType type, const rapidjson::Value& document,
                                      ReadContext& context, std::string name);

// The asset name of a key: its file name without the last extension.
std::string AssetNameOf(std::string_view key);

}  // namespace engine
