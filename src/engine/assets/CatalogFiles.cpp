#include "engine/assets/CatalogFiles.h"

#include "engine/assets/ContentHash.h"
#include "engine/assets/FileReaderPool.h"
#include "engine/platform/AtomicFile.h"

#include <fmt/format.h>

#include <filesystem>
#include <mutex>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Keeping a new pending catalog and promoting the old one may run side by side on two reader
// threads; each leaves the pair of files it touches whole only when it runs alone.
std::mutex g_writing;

}  // namespace

std::string CatalogFiles::PathOf(std::string_view name, std::string_view extension) const {
    return fmt::format("{}/{}{}", m_directory, name, extension);
}

std::string_view CatalogFiles::HashOf(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

bool CatalogFiles::Exists(std::string_view name) const {
    std::error_code ignored;
    return fs::exists(PathOf(name, ".json"), ignored);
}

std::shared_ptr<const ContentCatalog> CatalogFiles::Open(std::string_view name,
                                                         std::string& error) const {
    std::string text;
    std::string path = PathOf(name, ".json");
    if (!FileReaderPool::ReadWhole(path, text, error, ContentCatalog::kMaxBytes))
        return nullptr;
    std::string recorded;
    std::string hashError;
    std::string hash;
    if (FileReaderPool::ReadWhole(PathOf(name, ".hash"), recorded, hashError,
                                  ContentCatalog::kMaxHashBytes))
        hash = HashOf(recorded);
    if (!IsLowerHex(hash, 64))
        hash = Sha256Hex(text);
    auto catalog = ContentCatalog::Parse(std::move(text), &error);
    if (!catalog) {
        error = fmt::format("{}: {}", path, error);
        return nullptr;
    }
    std::const_pointer_cast<ContentCatalog>(catalog)->SetHash(std::move(hash));
    return catalog;
}

bool CatalogFiles::Keep(std::string_view name, std::string_view text, std::string_view hash,
                        std::string& error) const {
    std::lock_guard lock(g_writing);
    return KeepUnlocked(name, text, hash, error);
}

bool CatalogFiles::KeepUnlocked(std::string_view name, std::string_view text, std::string_view hash,
                                std::string& error) const {
    std::error_code ec;
    fs::create_directories(m_directory, ec);
    std::string hashFile = PathOf(name, ".hash");
    fs::remove(hashFile, ec);
    if (ec) {
        error = fmt::format("cannot remove {}: {}", hashFile, ec.message());
        return false;
    }
    return platform::AtomicFileWriter::WriteWhole(PathOf(name, ".json"), text, &error) &&
           platform::AtomicFileWriter::WriteWhole(hashFile, fmt::format("{}\n", hash), &error);
}

bool CatalogFiles::Promote(std::string_view hash, std::string& error) const {
    std::lock_guard lock(g_writing);
    std::string text;
    if (!FileReaderPool::ReadWhole(PathOf(kPending, ".json"), text, error,
                                   ContentCatalog::kMaxBytes))
        return false;
    if (Sha256Hex(text) != hash) {
        error = fmt::format("{} changed since it was checked", PathOf(kPending, ".json"));
        return false;
    }
    if (!KeepUnlocked(kInUse, text, hash, error))
        return false;
    RemoveUnlocked(kPending);
    return true;
}

void CatalogFiles::Remove(std::string_view name) const {
    std::lock_guard lock(g_writing);
    RemoveUnlocked(name);
}

void CatalogFiles::RemoveUnlocked(std::string_view name) const {
    // The hash first, as Keep does: a catalog without its hash is still read rightly.
    std::error_code ignored;
    fs::remove(PathOf(name, ".hash"), ignored);
    fs::remove(PathOf(name, ".json"), ignored);
}

}  // namespace engine
