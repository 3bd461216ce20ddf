#pragma once

#include "engine/assets/ContentCatalog.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The catalog files of one directory: "<name>.json" with its SHA-256 in "<name>.hash". Shipped
// content has one, "catalog". The download cache keeps two: "catalog", the one in use, and
// "pending", a newer one whose files are still being fetched. Any thread; writes go through the
// atomic writer, one at a time in the whole process.
class CatalogFiles {
public:
    static constexpr std::string_view kInUse = "catalog";
    static constexpr std::string_view kPending = "pending";

    explicit CatalogFiles(std::string directory) : m_directory(std::move(directory)) {}

    bool Exists(std::string_view name) const;
    // Parses <name>.json and gives it the recorded hash, or the hash of its text when none was
    // recorded. Null, and `error` set, when it is missing, too large, not a regular file or not
    // a valid catalog.
    std::shared_ptr<const ContentCatalog> Open(std::string_view name, std::string& error) const;
    // Writes both files of <name>. The hash file is removed first and written last, so that an
    // interruption leaves the old pair, or the new catalog without a hash (which is then taken
    // from its text): never a catalog with another catalog's hash.
    bool Keep(std::string_view name, std::string_view text, std::string_view hash,
              std::string& error) const;
    // Makes the pending catalog, if its text still has `hash`, the one in use, and removes it.
    bool Promote(std::string_view hash, std::string& error) const;
    void Remove(std::string_view name) const;

    // The hash a catalog.hash file or answer gives: its text without the line end.
    static std::string_view HashOf(std::string_view text);

private:
    std::string PathOf(std::string_view name, std::string_view extension) const;
    bool KeepUnlocked(std::string_view name, std::string_view text, std::string_view hash,
                      std::string& error) const;
    void RemoveUnlocked(std::string_view name) const;

    std::string m_directory;
};

}  // namespace engine
