#pragma once

#include "engine/assets/AssetType.h"
#include "engine/assets/TextIndex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One asset of a catalog. The strings point into the catalog's own text.
struct CatalogEntry {
    std::string_view key;     // "Assets/..."
    std::string_view guid;    // 32 lowercase hex digits; what a content reference names
    std::string_view file;    // relative path of the file below the content directory
    std::string_view sha256;  // 64 lowercase hex digits
    uint64_t size = 0;
    AssetType type = AssetType::TextAsset;
    uint32_t index = 0;
    uint32_t labelBegin = 0, labelCount = 0;
    uint32_t depBegin = 0, depCount = 0;
};

// The assets of a content directory, read from its catalog.json:
//   {"version": 1, "assets": [{"key", "guid", "type", "file", "size", "sha256",
//                              "labels": [...]?, "deps": [guid...]?}, ...]}
// A catalog is immutable once parsed; the one in use is swapped whole when an update arrives,
// and loads in flight keep the catalog they started with.
class ContentCatalog {
public:
    static constexpr int kVersion = 1;
    // The most bytes a catalog.json may have, shipped, kept or served: far above any real
    // catalog, and a bound on what a hostile one can make us hold.
    static constexpr size_t kMaxBytes = 64 * 1024 * 1024;
    // The most bytes of a catalog.hash: 64 hexadecimal digits and a line end, with room.
    static constexpr size_t kMaxHashBytes = 1024;

    // Null (and `error` set) for text that is not a valid catalog: bad JSON, a missing or
    // mistyped field, a key without the "Assets/" prefix, a duplicate key or guid, a file path
    // that would leave the content directory, an unknown dependency, a dependency cycle.
    static std::shared_ptr<const ContentCatalog> Parse(std::string text, std::string* error);

    size_t size() const { return m_entries.size(); }
    const CatalogEntry& entry(uint32_t index) const { return m_entries[index]; }
    const std::vector<CatalogEntry>& entries() const { return m_entries; }

    const CatalogEntry* FindKey(std::string_view key) const;
    const CatalogEntry* FindGuid(std::string_view guid) const;
    // Entries with the label, in catalog order.
    std::span<const uint32_t> WithLabel(std::string_view label) const;
    std::span<const std::string_view> LabelsOf(const CatalogEntry& entry) const;
    // Indices of the entries this one needs loaded before it can be built.
    std::span<const uint32_t> DependenciesOf(const CatalogEntry& entry) const;

    // The SHA-256 of the catalog file as the content build recorded it (catalog.hash); the
    // update check compares it with the server's.
    const std::string& hash() const { return m_hash; }
    void SetHash(std::string hash) { m_hash = std::move(hash); }

    // True for a relative path of plain segments: no root, no "." or "..", no empty segment,
    // no backslash, colon or NUL. Catalogs are outside input; their paths must stay inside.
    static bool IsSafeRelativePath(std::string_view path);

private:
    ContentCatalog() = default;
    bool Build(std::string* error);

    std::string m_text;  // parsed in place: every string_view above points in here
    std::string m_hash;
    std::vector<CatalogEntry> m_entries;
    std::vector<std::string_view> m_labels;
    std::vector<uint32_t> m_deps;
    TextIndex m_byKey;   // places are entry numbers
    TextIndex m_byGuid;  // places are entry numbers
    std::unordered_map<std::string_view, std::vector<uint32_t>> m_byLabel;
};

// What the content build (and tests) write: the owning form of an entry.
struct CatalogRecord {
    std::string key;
    std::string guid;
    AssetType type = AssetType::TextAsset;
    std::string file;
    uint64_t size = 0;
    std::string sha256;
    std::vector<std::string> labels;
    std::vector<std::string> deps;  // guids
};

std::string WriteCatalogJson(const std::vector<CatalogRecord>& records);

}  // namespace engine
