/*
 * Parses, writes and checks the list that ties each downloaded script to its SHA-256 digest.
 * ReadVerified checks the signature over the list's raw bytes and then parses them, so the digests
 * are used only once the list itself has passed. VerifyFolder builds on it to compare a whole
 * unpacked folder with the list in both directions, while Matches answers for a single file.
 * Failures come back as text, through the error argument or the return value.
 */
#include "host/RemoteCodeManifest.h"

#include "engine/assets/AssetDecoding.h"
#include "engine/assets/ContentCatalog.h"
#include "engine/assets/ContentHash.h"
#include "engine/platform/RegularFile.h"
#include "host/CodeSignature.h"

#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Matches compares digests as text, so one fixed spelling is required here; uppercase hex is
// refused.
bool IsDigest(std::string_view text) {
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace

// One bad entry rejects the whole manifest; a partly filled one is not returned.
std::optional<RemoteCodeManifest> RemoteCodeManifest::Parse(std::string_view text,
                                                            std::string& error) {
    rapidjson::Document document;
    if (!engine::ParseJson(text, document, error))
        return std::nullopt;
    if (!document.IsObject() || !document.HasMember("files") || !document["files"].IsObject()) {
        error = "expected {\"files\": {\"<path>\": \"<sha256>\", ...}}";
        return std::nullopt;
    }
    RemoteCodeManifest manifest;
    const rapidjson::Value& files = document["files"];
    for (const auto& file : files.GetObject()) {
        // The length is passed along so that a name with a NUL inside is not cut short before the
        // path check sees it.
        std::string path(file.name.GetString(), file.name.GetStringLength());
        // The manifest and its signature may not list themselves: VerifyFolder skips both in its
        // walk, so such an entry would be reported as missing each time.
        if (!engine::ContentCatalog::IsSafeRelativePath(path) || path == FILE_NAME ||
            path == SIGNATURE_NAME) {
            error = fmt::format("the path \"{}\" is not a plain relative path", path);
            return std::nullopt;
        }
        if (!file.value.IsString() ||
            !IsDigest({file.value.GetString(), file.value.GetStringLength()})) {
            error = fmt::format("the digest of \"{}\" is not 64 lowercase hex digits", path);
            return std::nullopt;
        }
        manifest.m_files[path] = file.value.GetString();
    }
    return manifest;
}

// The map is walked in key order, so equal contents give the same text byte for byte, which
// matters because a signature covers the exact bytes. A single file gives
// {"files":{"a.lua":"<digest>"}}.
std::string RemoteCodeManifest::Describe(const std::map<std::string, std::string>& contents) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("files");
    writer.StartObject();
    for (const auto& [path, bytes] : contents) {
        writer.Key(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
        writer.String(engine::Sha256Hex(bytes).c_str());
    }
    writer.EndObject();
    writer.EndObject();
    return buffer.GetString();
}

// False covers both an unlisted path and a wrong digest; callers use Lists to tell the two apart.
bool RemoteCodeManifest::Matches(const std::string& path, std::string_view bytes) const {
    auto it = m_files.find(path);
    return it != m_files.end() && it->second == engine::Sha256Hex(bytes);
}

std::optional<RemoteCodeManifest> RemoteCodeManifest::ReadVerified(const std::string& folder,
                                                                   size_t maxFileBytes,
                                                                   std::string& error) {
    const fs::path root(folder);
    auto text = engine::platform::ReadRegularFile(root / FILE_NAME, maxFileBytes);
    if (!text.ok()) {
        error = text.error;
        return std::nullopt;
    }
    auto signature = engine::platform::ReadRegularFile(root / SIGNATURE_NAME, maxFileBytes);
    if (!signature.ok()) {
        error = signature.error;
        return std::nullopt;
    }
    // The signature covers the bytes as read, so even a change of whitespace in the manifest makes
    // it fail. Parsing waits until this has passed.
    if (!CodeSignature::Verify(text.bytes, signature.bytes, CodeSignature::ConfiguredPublicKey())) {
        error = fmt::format("the signature of {} does not verify", (root / FILE_NAME).string());
        return std::nullopt;
    }
    auto manifest = Parse(text.bytes, error);
    if (!manifest)
        error = fmt::format("{}: {}", (root / FILE_NAME).string(), error);
    return manifest;
}

// Returns "" when the folder and its manifest agree, else the first fault found. The walk catches
// extra, altered and irregular files; the loop after it catches listed files that are absent.
std::string RemoteCodeManifest::VerifyFolder(const std::string& folder, size_t maxFileBytes) {
    const fs::path root(folder);
    std::string error;
    auto manifest = ReadVerified(folder, maxFileBytes, error);
    if (!manifest)
        return error;

    std::set<std::string> seen;
    std::error_code ec;
    // Links are not followed: a link is itself a fault below.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        fs::file_status status = it->symlink_status(ec);
        if (ec)
            break;
        // Directories need no entry of their own, so an empty one is no fault.
        if (fs::is_directory(status))
            continue;
        // Manifest keys are relative and use "/", so the path is brought to that form: a file
        // b.lua in the subfolder a becomes "a/b.lua".
        std::string path = it->path().lexically_relative(root).generic_string();
        if (path == FILE_NAME || path == SIGNATURE_NAME)
            continue;
        if (!fs::is_regular_file(status))
            return fmt::format("{} is not a regular file", it->path().string());
        // This comes before the read, so an unlisted file is refused without loading it.
        if (!manifest->Lists(path))
            return fmt::format("{} is not in the manifest", path);
        auto file = engine::platform::ReadRegularFile(it->path(), maxFileBytes);
        if (!file.ok())
            return file.error;
        if (!manifest->Matches(path, file.bytes))
            return fmt::format("{} does not match its manifest digest", path);
        seen.insert(path);
    }
    // An error ends the walk early, and an unlisted file may then have gone unseen. The folder
    // therefore fails here even if each listed file was found.
    if (ec)
        return fmt::format("cannot list {}: {}", folder, ec.message());
    // With a.lua and b.lua listed but only a.lua unpacked, seen holds a.lua alone and b.lua is
    // reported.
    for (const auto& [path, digest] : manifest->files()) {
        if (!seen.count(path))
            return fmt::format("{} is listed in the manifest but missing", path);
    }
    return "";
}
