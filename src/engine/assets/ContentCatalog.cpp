#include "engine/assets/ContentCatalog.h"

#include "engine/assets/ContentHash.h"

#include <fmt/format.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <cstring>
#include <iterator>

namespace engine {

bool ContentCatalog::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        for (char c : segment) {
            if (c == '\\' || c == ':' || c == '\0')
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::shared_ptr<const ContentCatalog> ContentCatalog::Parse(std::string text, std::string* error) {
    std::shared_ptr<ContentCatalog> catalog(new ContentCatalog());
    catalog->m_text = std::move(text);
    if (!catalog->Build(error))
        return nullptr;
    return catalog;
}

namespace {

// Reads catalog.json as a stream of parse events, straight into entries: no document tree, and
// (parsed iteratively) no recursion for hostile nesting to overflow.
class CatalogReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CatalogReader> {
public:
    enum Field : uint8_t { kKey, kGuid, kType, kFile, kSize, kSha256, kLabels, kDeps, kOther };

    std::vector<CatalogEntry>& entries;
    std::vector<std::string_view>& labels;
    std::vector<std::string_view>& depGuids;
    std::string error;

    CatalogReader(std::vector<CatalogEntry>& e, std::vector<std::string_view>& l,
                  std::vector<std::string_view>& d)
        : entries(e), labels(l), depGuids(d) {}

    bool Finished() const { return m_state == State::Done; }

    bool StartObject() {
        switch (m_state) {
            case State::Start:
                m_state = State::Root;
                return true;
            case State::AssetsArray:
                m_entry = CatalogEntry();
                m_entry.index = static_cast<uint32_t>(entries.size());
                m_entry.labelBegin = static_cast<uint32_t>(labels.size());
                m_entry.depBegin = static_cast<uint32_t>(depGuids.size());
                m_seen = 0;
                m_state = State::Entry;
                return true;
            default:
                return Container();
        }
    }
    bool StartArray() {
        if (m_state == State::RootValue && m_rootField == RootField::Assets) {
            m_state = State::AssetsArray;
            return true;
        }
        if (m_state == State::EntryValue && m_field == kLabels) {
            m_state = State::Labels;
            return true;
        }
        if (m_state == State::EntryValue && m_field == kDeps) {
            m_state = State::Deps;
            return true;
        }
        return Container();
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        std::string_view name(text, length);
        if (m_state == State::Skip)
            return true;
        if (m_state == State::Root) {
            m_rootField = name == "version"  ? RootField::Version
                          : name == "assets" ? RootField::Assets
                                             : RootField::Other;
            m_state = State::RootValue;
            return true;
        }
        // State::Entry
        m_field = FieldOf(name);
        if (m_field != kOther) {
            if (m_seen & (1u << m_field))
                return Bad(fmt::format("\"{}\" is given twice", name));
            m_seen |= 1u << m_field;
        }
        m_state = State::EntryValue;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        if (m_state == State::Skip)
            return EndSkipped();
        if (m_state == State::Root) {
            if (!m_versionSeen)
                return Fail(fmt::format("\"version\" must be {}", ContentCatalog::kVersion));
            if (!m_assetsSeen)
                return Fail("\"assets\" must be an array");
            m_state = State::Done;
            return true;
        }
        // State::Entry
        if (!(m_seen & (1u << kKey)))
            return Bad("\"key\" must be a string");
        if (!(m_seen & (1u << kGuid)))
            return Bad("\"guid\" must be 32 lowercase hexadecimal digits");
        if (!(m_seen & (1u << kType)))
            return Bad("\"type\" must name a known asset type");
        if (!(m_seen & (1u << kFile)))
            return Bad("\"file\" must be a string");
        if (!(m_seen & (1u << kSize)))
            return Bad("\"size\" must be a non-negative integer");
        if (!(m_seen & (1u << kSha256)))
            return Bad("\"sha256\" must be 64 lowercase hexadecimal digits");
        m_entry.labelCount = static_cast<uint32_t>(labels.size()) - m_entry.labelBegin;
        m_entry.depCount = static_cast<uint32_t>(depGuids.size()) - m_entry.depBegin;
        entries.push_back(m_entry);
        m_state = State::AssetsArray;
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        switch (m_state) {
            case State::Skip:
                return EndSkipped();
            case State::AssetsArray:
                m_assetsSeen = true;
                m_state = State::Root;
                return true;
            default:  // the labels or deps of an entry
                m_state = State::Entry;
                return true;
        }
    }

    bool String(const char* text, rapidjson::SizeType length, bool) {
        std::string_view value(text, length);
        switch (m_state) {
            case State::Skip:
                return true;
            case State::Labels:
                if (value.empty())
                    return Bad("\"labels\" must be an array of non-empty strings");
                labels.push_back(value);
                return true;
            case State::Deps:
                if (!IsLowerHex(value, 32))
                    return Bad("\"deps\" must be an array of guids");
                depGuids.push_back(value);
                return true;
            case State::EntryValue:
                return EntryString(value);
            default:
                return Scalar();
        }
    }
    bool Uint(unsigned value) { return Uint64(value); }
    bool Int(int value) { return value >= 0 ? Uint64(static_cast<uint64_t>(value)) : Scalar(); }
    bool Int64(int64_t value) {
        return value >= 0 ? Uint64(static_cast<uint64_t>(value)) : Scalar();
    }
    bool Uint64(uint64_t value) {
        if (m_state == State::RootValue && m_rootField == RootField::Version) {
            if (value != static_cast<uint64_t>(ContentCatalog::kVersion))
                return Fail(fmt::format("\"version\" must be {}", ContentCatalog::kVersion));
            m_versionSeen = true;
            m_state = State::Root;
            return true;
        }
        if (m_state == State::EntryValue && m_field == kSize) {
            m_entry.size = value;
            m_state = State::Entry;
            return true;
        }
        return Scalar();
    }
    bool Default() { return Scalar(); }  // null, booleans and fractions

private:
    enum class State : uint8_t {
        Start,
        Root,
        RootValue,
        AssetsArray,
        Entry,
        EntryValue,
        Labels,
        Deps,
        Skip,
        Done
    };
    enum class RootField : uint8_t { Version, Assets, Other };

    // Compares of a known length, which the compiler makes a word compare or two instead of a
    // call: every member of every entry comes through here.
    template <size_t N>
    static bool Is(std::string_view text, const char (&known)[N]) {
        return text.size() == N - 1 && std::memcmp(text.data(), known, N - 1) == 0;
    }
    static Field FieldOf(std::string_view name) {
        return Is(name, "key")      ? kKey
               : Is(name, "guid")   ? kGuid
               : Is(name, "type")   ? kType
               : Is(name, "file")   ? kFile
               : Is(name, "size")   ? kSize
               : Is(name, "sha256") ? kSha256
               : Is(name, "labels") ? kLabels
               : Is(name, "deps")   ? kDeps
                                    : kOther;
    }

    bool EntryString(std::string_view value) {
        m_state = State::Entry;
        switch (m_field) {
            case kKey:
                if (!value.starts_with("Assets/"))
                    return Bad(fmt::format("key '{}' does not begin with \"Assets/\"", value));
                m_entry.key = value;
                return true;
            case kGuid:
                if (!IsLowerHex(value, 32))
                    return Bad("\"guid\" must be 32 lowercase hexadecimal digits");
                m_entry.guid = value;
                return true;
            case kType: {
                auto type = ParseAssetType(value);
                if (!type)
                    return Bad("\"type\" must name a known asset type");
                m_entry.type = *type;
                return true;
            }
            case kFile:
                if (!ContentCatalog::IsSafeRelativePath(value))
                    return Bad(fmt::format(
                        "file '{}' is not a plain path inside the content directory", value));
                m_entry.file = value;
                return true;
            case kSha256:
                if (!IsLowerHex(value, 64))
                    return Bad("\"sha256\" must be 64 lowercase hexadecimal digits");
                m_entry.sha256 = value;
                return true;
            case kOther:
                return true;
            default:
                m_state = State::EntryValue;
                return Scalar();
        }
    }

    // A value of the wrong kind where a known member's value belongs; or one to pass over.
    bool Scalar() {
        switch (m_state) {
            case State::Skip:
                return true;
            case State::RootValue:
                if (m_rootField == RootField::Other) {
                    m_state = State::Root;
                    return true;
                }
                return m_rootField == RootField::Version
                           ? Fail(fmt::format("\"version\" must be {}", ContentCatalog::kVersion))
                           : Fail("\"assets\" must be an array");
            case State::EntryValue:
                if (m_field == kOther) {
                    m_state = State::Entry;
                    return true;
                }
                return Bad(TypeError(m_field));
            case State::AssetsArray:
                return Bad("not an object");
            case State::Labels:
                return Bad("\"labels\" must be an array of non-empty strings");
            case State::Deps:
                return Bad("\"deps\" must be an array of guids");
            default:
                return Fail("the catalog is not a JSON object");
        }
    }

    // An object or array opening: passed over inside unknown members, wrong anywhere else.
    bool Container() {
        bool skippable = (m_state == State::RootValue && m_rootField == RootField::Other) ||
                         (m_state == State::EntryValue && m_field == kOther);
        if (m_state == State::Skip) {
            ++m_skipDepth;
            return true;
        }
        if (skippable) {
            m_skipReturn = m_state == State::RootValue ? State::Root : State::Entry;
            m_skipDepth = 1;
            m_state = State::Skip;
            return true;
        }
        return Scalar();
    }
    bool EndSkipped() {
        if (--m_skipDepth == 0)
            m_state = m_skipReturn;
        return true;
    }

    static std::string TypeError(Field field) {
        switch (field) {
            case kKey:
                return "\"key\" must be a string";
            case kGuid:
                return "\"guid\" must be 32 lowercase hexadecimal digits";
            case kType:
                return "\"type\" must name a known asset type";
            case kFile:
                return "\"file\" must be a string";
            case kSize:
                return "\"size\" must be a non-negative integer";
            case kSha256:
                return "\"sha256\" must be 64 lowercase hexadecimal digits";
            case kLabels:
                return "\"labels\" must be an array of strings";
            case kDeps:
                return "\"deps\" must be an array of guids";
            default:
                return "unexpected value";
        }
    }

    bool Bad(std::string_view what) {
        return Fail(fmt::format("assets[{}]: {}", entries.size(), what));
    }
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    State m_state = State::Start;
    State m_skipReturn = State::Root;
    RootField m_rootField = RootField::Other;
    Field m_field = kOther;
    int m_skipDepth = 0;
    uint32_t m_seen = 0;
    bool m_versionSeen = false;
    bool m_assetsSeen = false;
    CatalogEntry m_entry;
};

}  // namespace

bool ContentCatalog::Build(std::string* error) {
    auto fail = [error](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };

    // Guids of dependencies, resolved to indices once every entry is known.
    std::vector<std::string_view> depGuids;
    CatalogReader handler(m_entries, m_labels, depGuids);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(m_text.data());
    // In place, so entry strings need no copies.
    reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag>(stream, handler);
    if (!handler.error.empty())
        return fail(handler.error);
    if (reader.HasParseError()) {
        return fail(fmt::format("invalid JSON at offset {}: {}", reader.GetErrorOffset(),
                                rapidjson::GetParseError_En(reader.GetParseErrorCode())));
    }
    if (!handler.Finished())
        return fail("the catalog is not a JSON object");

    m_byKey.Reserve(m_entries.size());
    m_byGuid.Reserve(m_entries.size());
    for (const CatalogEntry& entry : m_entries) {
        if (!m_byKey.Add(entry.key))
            return fail(fmt::format("assets[{}]: duplicate key '{}'", entry.index, entry.key));
        if (!m_byGuid.Add(entry.guid))
            return fail(fmt::format("assets[{}]: duplicate guid '{}'", entry.index, entry.guid));
        for (uint32_t l = 0; l < entry.labelCount; ++l) {
            auto& list = m_byLabel[m_labels[entry.labelBegin + l]];
            // A label repeated on one entry lists the entry once.
            if (list.empty() || list.back() != entry.index)
                list.push_back(entry.index);
        }
    }

    m_deps.reserve(depGuids.size());
    for (const CatalogEntry& entry : m_entries) {
        for (uint32_t d = 0; d < entry.depCount; ++d) {
            std::string_view guid = depGuids[entry.depBegin + d];
            auto dep = m_byGuid.Find(guid);
            if (!dep) {
                return fail(fmt::format("assets[{}] ({}): dependency {} is not in the catalog",
                                        entry.index, entry.key, guid));
            }
            m_deps.push_back(*dep);
        }
    }
    // Loads wait for their dependencies, so a cycle would wait forever: refuse it here.
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::vector<uint8_t> state(m_entries.size(), kUnseen);
    std::vector<std::pair<uint32_t, uint32_t>> stack;  // entry, next dependency
    for (uint32_t start = 0; start < m_entries.size(); ++start) {
        if (state[start] != kUnseen || m_entries[start].depCount == 0)
            continue;
        stack.push_back({start, 0});
        state[start] = kOnPath;
        while (!stack.empty()) {
            auto& [current, next] = stack.back();
            const CatalogEntry& entry = m_entries[current];
            if (next == entry.depCount) {
                state[current] = kDone;
                stack.pop_back();
                continue;
            }
            uint32_t dep = m_deps[entry.depBegin + next++];
            if (state[dep] == kOnPath) {
                return fail(fmt::format("assets[{}] ({}): dependency cycle through {}", entry.index,
                                        entry.key, m_entries[dep].key));
            }
            if (state[dep] == kUnseen) {
                state[dep] = kOnPath;
                stack.push_back({dep, 0});
            }
        }
    }
    return true;
}

const CatalogEntry* ContentCatalog::FindKey(std::string_view key) const {
    auto place = m_byKey.Find(key);
    return place ? &m_entries[*place] : nullptr;
}

const CatalogEntry* ContentCatalog::FindGuid(std::string_view guid) const {
    auto place = m_byGuid.Find(guid);
    return place ? &m_entries[*place] : nullptr;
}

std::span<const uint32_t> ContentCatalog::WithLabel(std::string_view label) const {
    auto it = m_byLabel.find(label);
    if (it == m_byLabel.end())
        return {};
    return it->second;
}

std::span<const std::string_view> ContentCatalog::LabelsOf(const CatalogEntry& entry) const {
    return std::span<const std::string_view>(m_labels).subspan(entry.labelBegin, entry.labelCount);
}

std::span<const uint32_t> ContentCatalog::DependenciesOf(const CatalogEntry& entry) const {
    return std::span<const uint32_t>(m_deps).subspan(entry.depBegin, entry.depCount);
}

std::string WriteCatalogJson(const std::vector<CatalogRecord>& records) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 1);
    writer.StartObject();
    writer.Key("version");
    writer.Int(ContentCatalog::kVersion);
    writer.Key("assets");
    writer.StartArray();
    auto string = [&writer](const std::string& value) {
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    for (const CatalogRecord& record : records) {
        writer.StartObject();
        writer.Key("key");
        string(record.key);
        writer.Key("guid");
        string(record.guid);
        writer.Key("type");
        writer.String(AssetTypeName(record.type));
        writer.Key("file");
        string(record.file);
        writer.Key("size");
        writer.Uint64(record.size);
        writer.Key("sha256");
        string(record.sha256);
        if (!record.labels.empty()) {
            writer.Key("labels");
            writer.StartArray();
            for (const auto& label : record.labels)
                string(label);
            writer.EndArray();
        }
        if (!record.deps.empty()) {
            writer.Key("deps");
            writer.StartArray();
            for (const auto& dep : record.deps)
                string(dep);
            writer.EndArray();
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text.push_back('\n');
    return text;
}

}  // namespace engine
