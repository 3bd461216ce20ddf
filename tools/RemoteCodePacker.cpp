/*
 * Makes the signed archive of a tree's Lua scripts in memory, then writes it and its signature to
 * disk. PackRemoteCode collects the scripts by module path, RemoteCodeArchive adds a manifest and
 * the manifest's signature, and ZipBytes turns the entries into zip bytes through libzip. The
 * finished bytes are signed again as a whole, so one signature lies inside the archive and one
 * beside it. Sorted paths, a fixed entry time and a fixed compression level keep the result
 * repeatable. Helpers throw, and PackRemoteCode turns the exception into its result.
 */
#include "tools/RemoteCodePacker.h"

#include "engine/assets/FileReaderPool.h"
#include "engine/platform/AtomicFile.h"
#include "host/CodeSignature.h"
#include "host/LuaRemoteHelper.h"
#include "host/RemoteCodeManifest.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tools {

namespace {

// Fixed, because another level can give different bytes and so a different signature for the same
// scripts.
constexpr zip_uint32_t kDeflateLevel = 6;
// 2020-01-01: any fixed time makes builds repeatable; one well after 1980 survives every time
// zone's conversion to the archive's local DOS time.
constexpr time_t kEntryTime = 1577836800;

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

[[noreturn]] void Fail(const std::string& what, zip_error_t* error) {
    throw std::runtime_error(what + ": " + zip_error_strerror(error));
}

// The bytes libzip wrote into a buffer source.
std::string ReadBack(zip_source_t* source) {
    if (zip_source_open(source) != 0)
        Fail("cannot read the archive back", zip_source_error(source));
    std::string bytes;
    char chunk[64 * 1024];
    zip_int64_t count;
    while ((count = zip_source_read(source, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<size_t>(count));
    zip_source_close(source);
    // The loop ends on 0 at the end of the data or on a negative count for an error, and only the
    // latter fails.
    if (count < 0)
        Fail("cannot read the archive back", zip_source_error(source));
    return bytes;
}

}  // namespace

std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // Starts as an empty memory buffer, so no temporary file is needed.
    SourceHandle buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        Fail("cannot make an archive", &error);
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        Fail("cannot make an archive", &error);
    zip_source_keep(buffer.get());  // the archive's reference goes with zip_close
    for (const auto& [name, bytes] : entries) {
        // libzip reads the data only when the archive is closed; `entries` outlives that.
        zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index =
            data == nullptr ? -1 : zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the data source only when it succeeds, so a failed one is
            // released here.
            zip_source_free(data);
            // Copied before zip_discard, because the error text belongs to the archive.
            std::string message = std::string("cannot add ") + name + ": " + zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error(message);
        }
        auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, kDeflateLevel);
        zip_file_set_mtime(archive, at, kEntryTime, 0);
    }
    // A failed zip_close leaves the archive open, so it has to be discarded.
    if (zip_close(archive) != 0) {
        std::string message = std::string("cannot write the archive: ") + zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error(message);
    }
    return ReadBack(buffer.get());
}

std::string RemoteCodeArchive(const std::map<std::string, std::string>& scripts,
                              const std::string& signingKey) {
    // The map hands out its scripts sorted by path, which fixes the entry order.
    std::vector<std::pair<std::string, std::string>> entries(scripts.begin(), scripts.end());
    std::string manifest = RemoteCodeManifest::Describe(scripts);
    // Signing comes before the next line moves the manifest away.
    entries.emplace_back(RemoteCodeManifest::SIGNATURE_NAME,
                         CodeSignature::Sign(manifest, signingKey));
    entries.emplace_back(RemoteCodeManifest::FILE_NAME, std::move(manifest));
    return ZipBytes(entries);
}

RemoteCodeResult PackRemoteCode(const std::string& sourceDirectory,
                                const std::string& outputDirectory, const std::string& signingKey) {
    RemoteCodeResult result;
    try {
        const fs::path scriptsRoot = fs::path(sourceDirectory) / "Lua";
        std::map<std::string, std::string> scripts;
        // Without a Lua folder the archive holds only the manifest and its signature, and the
        // result is still ok with 0 scripts.
        if (fs::is_directory(scriptsRoot)) {
            for (const auto& entry : fs::recursive_directory_iterator(scriptsRoot)) {
                std::string relative =
                    entry.path().lexically_relative(scriptsRoot).generic_string();
                bool hidden = false;
                for (const auto& part : fs::path(relative))
                    hidden = hidden || part.string().starts_with(".");
                // Files that are not .lua are passed over here, whereas the content build stops on
                // them.
                if (hidden || !entry.is_regular_file() || !relative.ends_with(".lua"))
                    continue;
                std::string bytes, error;
                if (!engine::FileReaderPool::ReadWhole(entry.path().string(), bytes, error))
                    throw std::runtime_error(error);
                // Stored as read, not enciphered as in the content build.
                scripts[relative] = std::move(bytes);
            }
        }
        std::string archive = RemoteCodeArchive(scripts, signingKey);
        std::string signature = CodeSignature::Sign(archive, signingKey);

        fs::create_directories(outputDirectory);
        const fs::path archivePath = fs::path(outputDirectory) / LuaRemoteHelper::LUA_ZIP_NAME;
        fs::path signaturePath = archivePath;
        // Appends to the file name without a separator, giving "Lua.zip.sig".
        signaturePath += LuaRemoteHelper::SIGNATURE_SUFFIX;
        std::string error;
        // If the archive cannot be written, the signature is not attempted.
        if (!engine::platform::AtomicFileWriter::WriteWhole(archivePath, archive, &error) ||
            !engine::platform::AtomicFileWriter::WriteWhole(signaturePath, signature, &error))
            throw std::runtime_error(error);
        result.scripts = scripts.size();
        result.ok = true;
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace tools
