/*
 * Builds a content directory from a source tree and, when a signing key is configured, the remote
 * code archive beside it. PackCommand registers the content types, runs a Packer through
 * PackContent and only then packs the scripts for remote use. The Packer holds every asset in
 * memory as an Item and passes the list through scanning, guid assignment, checking and catalog
 * making before it touches the output. Failures inside travel as exceptions and leave Run as the
 * error text of a PackResult. While an asset is checked, PackContext answers its references from
 * the same list and notes them as dependencies.
 */
#include "tools/ContentPacker.h"

#include "engine/assets/AssetDecoding.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/ContentCatalog.h"
#include "engine/assets/ContentHash.h"
#include "engine/assets/FileReaderPool.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/lua/Syntax.h"
#include "host/CodeSignature.h"
#include "host/Crypt.h"
#include "host/GameContentTypes.h"
#include "tools/RemoteCodePacker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace fs = std::filesystem;

namespace tools {

namespace {

constexpr std::string_view kScriptPrefix = "Assets/Scripts/EncryptLua/Lua/";

// A source that fails stops the build: this carries the file and the reason out.
struct SourceError {
    std::string message;
};

// One asset on its way through the build. Scan fills all but two fields; AssignGuids then sets
// guid, and Check collects deps. The lookup maps point at these objects inside m_items.
struct Item {
    std::string key;
    engine::AssetType type = engine::AssetType::TextAsset;
    std::string source;  // path in the source tree, for messages
    std::string bytes;   // what goes into the content directory
    std::vector<std::string> labels;
    // A set, so an asset referred to twice is listed once and the order does not depend on where
    // the references stand.
    std::set<std::string> deps;  // guids
    std::string guid;
};

// The match is exact, including case: ".png" is a texture, while ".PNG" gives nullopt, on which
// AddAsset stops the build.
std::optional<engine::AssetType> TypeOfExtension(std::string_view extension) {
    using engine::AssetType;
    static const std::map<std::string_view, AssetType> types = {
        {".prefab", AssetType::Prefab},
        {".scene", AssetType::Scene},
        {".asset", AssetType::DataAsset},
        {".spriteatlas", AssetType::SpriteAtlas},
        {".skeleton", AssetType::SkeletonData},
        {".sdffont", AssetType::SdfFont},
        {".mat", AssetType::Material},
        {".png", AssetType::Texture2D},
        {".wav", AssetType::AudioClip},
        {".ttf", AssetType::Font},
        {".otf", AssetType::Font},
        {".txt", AssetType::TextAsset},
        {".bytes", AssetType::TextAsset},
        {".json", AssetType::TextAsset},
        {".csv", AssetType::TextAsset},
        {".xml", AssetType::TextAsset},
        {".md", AssetType::TextAsset},
    };
    auto it = types.find(extension);
    return it == types.end() ? std::nullopt : std::optional(it->second);
}

// Turns the reader's error result into a SourceError, so callers need no check of their own.
std::string ReadFile(const fs::path& path) {
    std::string bytes, error;
    if (!engine::FileReaderPool::ReadWhole(path.string(), bytes, error))
        throw SourceError{error};
    return bytes;
}

// Writes through a temporary name, so a reader never sees half a file.
void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    fs::path temporary = path;
    // The temporary file lies beside its target, "a.png.part" next to "a.png", so the rename stays
    // within one directory.
    temporary += ".part";
    {
        // The inner block closes the stream, and so flushes it, before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw SourceError{fmt::format("cannot write {}", temporary.string())};
    }
    // Replaces a file of that name left by an earlier build.
    fs::rename(temporary, path);
}

// Keeps the first 32 hex digits of the SHA-256, which is 128 bits. The result depends on the key
// alone, so a build without an earlier catalog still gives an asset the same guid.
std::string DerivedGuid(std::string_view key) {
    return engine::Sha256Hex(std::string("vesk-content-guid:") + std::string(key)).substr(0, 32);
}

// Checks references against the assets of the build and records the dependencies.
class PackContext final : public engine::ReadContext {
public:
    // Both maps must be complete before a context is made, or a reference to an asset not yet
    // entered would look broken.
    PackContext(const std::unordered_map<std::string, Item*>& byKey,
                const std::unordered_map<std::string, Item*>& byGuid, Item& item)
        : m_byKey(byKey), m_byGuid(byGuid), m_item(item) {}

    // Returns null because nothing is loaded during a build; the reference only has to exist and
    // have an accepted type. It reads the target's guid, so AssignGuids must have run.
    engine::Object* Asset(const engine::AssetToken& token,
                          const engine::AssetRequest& request) override {
        const Item& target = Resolve(token);
        if (!request.Accepts(target.type)) {
            Fail(fmt::format("'{}' is a {}, not a {}", target.key,
                             engine::AssetTypeName(target.type), request.className));
        }
        m_item.deps.insert(target.guid);
        return nullptr;
    }

    // Resolves the reference and so checks that the target exists, but unlike Asset it tests no
    // type and records no dependency.
    std::string ContentGuid(const engine::AssetToken& token) override {
        return Resolve(token).guid;
    }

private:
    const Item& Resolve(const engine::AssetToken& token) {
        // A token with a key is looked up by that key alone; its guid counts only when the key is
        // empty.
        const auto& map = token.key.empty() ? m_byGuid : m_byKey;
        auto it = map.find(std::string(token.key.empty() ? token.guid : token.key));
        if (it == map.end())
            Fail(fmt::format("refers to {}, which is not in the content", token.Describe()));
        // Relies on Fail not returning, since the iterator would be the end of the map here.
        return *it->second;
    }

    const std::unordered_map<std::string, Item*>& m_byKey;
    const std::unordered_map<std::string, Item*>& m_byGuid;
    Item& m_item;
};

// One build from one source tree to one output. The members are filled in the order Run calls the
// steps, and the maps hold raw pointers into m_items, so an object serves for a single Run.
class Packer {
public:
    Packer(fs::path source, fs::path output)
        : m_source(std::move(source)), m_output(std::move(output)) {}

    // The order of the steps matters. Scan settles the item list, AssignGuids needs its keys,
    // Check records guids as dependencies, Records copies those dependencies, and Write comes last
    // so that a bad source leaves the output untouched.
    PackResult Run() {
        PackResult result;
        try {
            CheckDirectories();
            Scan(result);
            AssignGuids();
            // Templates are built once to check them, in a world of their own if need be.
            std::optional<engine::World> world;
            // The world is declared outside the loop so that it outlives every check. A world that
            // already exists is used instead of making a second one.
            if (!engine::World::HasCurrent())
                world.emplace();
            for (Item& item : m_items)
                Check(item);
            auto records = Records();
            std::string catalog = engine::WriteCatalogJson(records);
            std::string error;
            // The new catalog goes through the parser that also reads the previous one in
            // AssignGuids, so a catalog it rejects is never written.
            if (!engine::ContentCatalog::Parse(catalog, &error))
                throw SourceError{fmt::format("the catalog would be invalid: {}", error)};
            result.written = Write(catalog);
            result.assets = m_items.size();
            // Set last, so an exception from any step leaves it false.
            result.ok = true;
        } catch (const SourceError& e) {
            // SourceError does not derive from std::exception, so it needs this handler of its
            // own.
            result.error = e.message;
        } catch (const std::exception& e) {
            // Catches what the filesystem calls throw, such as a directory that cannot be read.
            result.error = e.what();
        }
        return result;
    }

private:
    void CheckDirectories() {
        if (!fs::is_directory(m_source))
            throw SourceError{fmt::format("{} is not a directory", m_source.string())};
        // weakly_canonical resolves links and also accepts an output directory that does not exist
        // yet.
        auto source = fs::weakly_canonical(m_source);
        auto output = fs::weakly_canonical(m_output);
        auto [end, ignored] =
            std::mismatch(source.begin(), source.end(), output.begin(), output.end());
        // The paths are compared part by part. With source /w/src, output /w/src/out uses up all
        // source parts and is refused, while /w/src2 differs at the last part and is allowed.
        if (end == source.end())
            throw SourceError{"the output directory must not be the source tree or inside it"};
    }

    // Turns the files into items, then applies labels, sorts by key and rejects duplicates. Only
    // at the end does it fill m_byKey.
    void Scan(PackResult& result) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_source)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        // Directory iteration has no fixed order; sorting makes messages and results repeatable.
        std::sort(files.begin(), files.end());
        std::map<std::string, std::vector<std::string>> labelRules;
        for (const fs::path& file : files) {
            std::string relative = fs::relative(file, m_source).generic_string();
            bool hidden = false;
            // One part starting with a dot hides the whole path, so "Assets/.cache/a.png" is
            // passed over. Hidden files are not reported as skipped.
            for (const auto& part : fs::path(relative))
                hidden = hidden || part.string().starts_with(".");
            if (hidden)
                continue;
            if (relative == "labels.json") {
                // The rules are only stored here, because by sort order this file comes after the
                // assets they apply to.
                labelRules = ReadLabelRules(file);
            } else if (relative.starts_with("Lua/")) {
                // Drops the four characters of "Lua/", so "Lua/UI/Shop.lua" becomes "UI/Shop.lua".
                AddScript(file, relative.substr(4));
            } else if (relative.starts_with("Assets/")) {
                AddAsset(file, relative);
            } else {
                result.skipped.push_back(relative);
            }
        }
        for (Item& item : m_items) {
            for (const auto& [prefix, labels] : labelRules) {
                // A plain text prefix, not a folder: "Assets/UI" also matches
                // "Assets/UIKit/a.png". All matching rules add up, and an empty prefix matches
                // every asset. Scripts are matched by their content key, not by their path under
                // Lua/.
                if (item.key.starts_with(prefix))
                    item.labels.insert(item.labels.end(), labels.begin(), labels.end());
            }
            std::sort(item.labels.begin(), item.labels.end());
            // unique removes only neighbours, hence the sort before it. A script labelled "Lua" by
            // a rule as well keeps one such label.
            item.labels.erase(std::unique(item.labels.begin(), item.labels.end()),
                              item.labels.end());
        }
        std::sort(m_items.begin(), m_items.end(),
                  [](const Item& a, const Item& b) { return a.key < b.key; });
        // After the sort equal keys are neighbours. Lua/a.lua and
        // Assets/Scripts/EncryptLua/Lua/a.lua.bytes, for example, make the same key.
        for (size_t i = 1; i < m_items.size(); ++i) {
            if (m_items[i].key == m_items[i - 1].key)
                throw SourceError{fmt::format("{} and {} both make the key {}",
                                              m_items[i - 1].source, m_items[i].source,
                                              m_items[i].key)};
        }
        // Pointers are taken only now, because adding or sorting items would leave them pointing
        // at the wrong or freed objects.
        for (Item& item : m_items)
            m_byKey[item.key] = &item;
    }

    // Returns key prefixes with their labels. A malformed rule stops the build rather than being
    // ignored.
    std::map<std::string, std::vector<std::string>> ReadLabelRules(const fs::path& file) {
        std::string text = ReadFile(file);
        rapidjson::Document document;
        std::string error;
        if (!engine::ParseJson(text, document, error))
            throw SourceError{fmt::format("{}: {}", file.string(), error)};
        // Only builds the error; the callers throw it.
        auto bad = [&] {
            return SourceError{
                fmt::format("{}: expected {{\"labels\": {{\"<key prefix>\": [\"label\", ...]}}}}",
                            file.string())};
        };
        if (!document.IsObject() || !document.HasMember("labels") || !document["labels"].IsObject())
            throw bad();
        std::map<std::string, std::vector<std::string>> rules;
        for (const auto& rule : document["labels"].GetObject()) {
            if (!rule.value.IsArray())
                throw bad();
            auto& labels = rules[rule.name.GetString()];
            for (const auto& label : rule.value.GetArray()) {
                if (!label.IsString() || label.GetStringLength() == 0)
                    throw bad();
                labels.emplace_back(label.GetString(), label.GetStringLength());
            }
        }
        return rules;
    }

    void AddScript(const fs::path& file, const std::string& modulePath) {
        if (!modulePath.ends_with(".lua"))
            throw SourceError{
                fmt::format("{}: only .lua scripts belong under Lua/", file.string())};
        Item item;
        // "UI/Shop.lua" becomes "Assets/Scripts/EncryptLua/Lua/UI/Shop.lua.bytes".
        item.key = std::string(kScriptPrefix) + modulePath + ".bytes";
        item.type = engine::AssetType::TextAsset;
        item.source = file.string();
        std::string source = ReadFile(file);
        // Must come before the enciphering, since the check needs the plain source and its line
        // numbers.
        CheckLuaSyntax(file, source);
        // From here on the item holds the enciphered bytes, so the catalog's size and hash
        // describe those and not the source file.
        item.bytes = Crypt::CryptBytes(source);
        item.labels.push_back("Lua");
        CheckKey(item);
        m_items.push_back(std::move(item));
    }

    void AddAsset(const fs::path& file, const std::string& key) {
        // Only the last extension counts: "main.lua.txt" is looked up as ".txt". A file without an
        // extension has no type and stops the build.
        auto type = TypeOfExtension(file.extension().string());
        if (!type) {
            throw SourceError{fmt::format("{}: no asset type for files ending in '{}'",
                                          file.string(), file.extension().string())};
        }
        Item item;
        item.key = key;
        item.type = *type;
        item.source = file.string();
        item.bytes = ReadFile(file);
        // A text asset named as Lua (the entry script) is plain source the host runs.
        if (key.ends_with(".lua.txt"))
            CheckLuaSyntax(file, item.bytes);
        CheckKey(item);
        m_items.push_back(std::move(item));
    }

    // A script that does not compile would fail only when the game runs it.
    static void CheckLuaSyntax(const fs::path& file, const std::string& source) {
        if (auto error = lua::CheckSyntax(source))
            throw SourceError{fmt::format("{}:{}: {}", file.string(), error->line, error->message)};
    }

    static void CheckKey(const Item& item) {
        // Write joins the key to the output directory, so a key must pass as a relative path
        // before it becomes an item.
        if (!engine::ContentCatalog::IsSafeRelativePath(item.key))
            throw SourceError{
                fmt::format("{}: the name is not usable as a content key", item.source)};
    }

    // Prefers the guid the output's catalog already has for a key. A missing or unreadable catalog
    // is no error; every guid is then derived. A renamed asset has a new key and so does not
    // inherit the guid of its old name.
    void AssignGuids() {
        std::unordered_map<std::string, std::string> previous;
        std::string text, error;
        if (engine::FileReaderPool::ReadWhole((m_output / "catalog.json").string(), text, error)) {
            if (auto catalog = engine::ContentCatalog::Parse(text, &error)) {
                for (const auto& entry : catalog->entries())
                    previous[std::string(entry.key)] = std::string(entry.guid);
                // Kept for Write, which uses it to find files to remove.
                m_previous = catalog;
            }
        }
        std::set<std::string> used;
        for (Item& item : m_items) {
            auto kept = previous.find(item.key);
            item.guid = kept != previous.end() ? kept->second : DerivedGuid(item.key);
            if (!used.insert(item.guid).second)
                item.guid = DerivedGuid(item.key);  // never two assets with one guid
            // Check resolves references by guid through this map, so it has to be full before the
            // first check.
            m_byGuid[item.guid] = &item;
        }
    }

    // Adds the source path to content errors, which do not know which file they come from.
    void Check(Item& item) {
        try {
            CheckContent(item);
        } catch (const engine::ContentError& e) {
            throw SourceError{fmt::format("{}: {}", item.source, e.what())};
        }
    }

    // Checks an item by type and throws ContentError for a bad one. The item's bytes stay as they
    // are; for JSON assets the check also fills deps.
    void CheckContent(Item& item) {
        using engine::AssetType;
        if (item.type == AssetType::Texture2D) {
            int width = 0, height = 0;
            if (!engine::ReadPngSize(item.bytes, width, height))
                throw engine::ContentError("not a readable PNG image");
            // The size itself is not kept; reading it was the test.
            return;
        }
        if (item.type == AssetType::AudioClip) {
            std::string error;
            if (!engine::ReadWav(item.bytes, &error))
                throw engine::ContentError(error);
            return;
        }
        // Types that are not JSON and were not handled above go out without a content check.
        if (!engine::IsJsonAssetType(item.type))
            return;
        rapidjson::Document document;
        std::string error;
        if (!engine::ParseJson(item.bytes, document, error))
            throw engine::ContentError(error);
        // Bound to this item, so each reference met below lands in its deps.
        PackContext context(m_byKey, m_byGuid, item);
        if (item.type == AssetType::Prefab || item.type == AssetType::Scene) {
            engine::Scene scratch("content build", false);
            engine::TemplateBuilder::Options options;
            // A prefab must have one root object, while a scene may have several.
            options.singleRoot = item.type == AssetType::Prefab;
            // The objects were built only to find errors and references, so they are destroyed at
            // once instead of piling up over the whole build.
            for (auto* root : engine::TemplateBuilder::Build(document, scratch, context, options))
                engine::Object::DestroyImmediate(root);
            return;
        }
        // The result is dropped; the call matters for its errors and for the references it passes
        // to the context.
        engine::ReadJsonAsset(item.type, document, context, engine::AssetNameOf(item.key));
    }

    // Must run after Check, which fills deps. Items are sorted by key and labels and deps are
    // sorted too, so file order on disk does not affect the records.
    std::vector<engine::CatalogRecord> Records() const {
        std::vector<engine::CatalogRecord> records;
        for (const Item& item : m_items) {
            engine::CatalogRecord record;
            record.key = item.key;
            record.guid = item.guid;
            record.type = item.type;
            record.file = item.key;
            record.size = item.bytes.size();
            record.sha256 = engine::Sha256Hex(item.bytes);
            record.labels = item.labels;
            record.deps.assign(item.deps.begin(), item.deps.end());
            records.push_back(std::move(record));
        }
        return records;
    }

    size_t Write(const std::string& catalog) {
        size_t written = 0;
        std::set<std::string> files;
        for (const Item& item : m_items) {
            files.insert(item.key);
            fs::path path = m_output / item.key;
            std::string existing, error;
            // A file that already has the right bytes is left alone and not counted. With one
            // changed asset among a hundred, written is 1, although the catalog files are written
            // as well.
            if (fs::is_regular_file(path) &&
                engine::FileReaderPool::ReadWhole(path.string(), existing, error) &&
                existing == item.bytes)
                continue;
            WriteFile(path, item.bytes);
            ++written;
        }
        // What the previous build wrote and this one no longer has.
        if (m_previous) {
            for (const auto& entry : m_previous->entries()) {
                if (!files.count(std::string(entry.file))) {
                    // With an error code instead of an exception, a file that is already gone or
                    // cannot be removed does not fail the build.
                    std::error_code ignored;
                    fs::remove(m_output / std::string(entry.file), ignored);
                }
            }
        }
        // Written after the assets, so the files it names are in place when the new catalog
        // appears.
        WriteFile(m_output / "catalog.json", catalog);
        WriteFile(m_output / "catalog.hash", engine::Sha256Hex(catalog) + "\n");
        return written;
    }

    fs::path m_source;
    fs::path m_output;
    std::vector<Item> m_items;
    // These pointers stay valid only while m_items is neither resized nor reordered.
    std::unordered_map<std::string, Item*> m_byKey;
    std::unordered_map<std::string, Item*> m_byGuid;
    // Null when the output had no catalog that could be parsed; Write then removes nothing.
    std::shared_ptr<const engine::ContentCatalog> m_previous;
};

}  // namespace

PackResult PackContent(const std::string& sourceDirectory, const std::string& outputDirectory) {
    return Packer(sourceDirectory, outputDirectory).Run();
}

namespace {

// The signed remote code archive goes to OUT/code, the folder the code server serves. Only a
// development settings file carries the signing key; without it there is nothing to sign with.
int PackRemoteCodeCommand(const std::string& source, const std::string& output) {
    if (!CodeSignature::HasSigningKey()) {
        std::fputs(
            "veskhost pack: no remoteCode.signingKey in the settings; the remote code "
            "archive is not made\n",
            stderr);
        // The content itself is already packed, so a missing key counts as success.
        return 0;
    }
    const std::string codeDirectory = (fs::path(output) / "code").string();
    RemoteCodeResult code;
    try {
        code = PackRemoteCode(source, codeDirectory, CodeSignature::ConfiguredSigningKey());
    } catch (const std::exception& e) {
        // PackRemoteCode reports its own exceptions in the result; this covers fetching the key.
        // ok stays false, so the error is printed below.
        code.error = e.what();
    }
    if (!code.ok) {
        std::fprintf(stderr, "veskhost pack: remote code archive: %s\n", code.error.c_str());
        return 1;
    }
    std::printf("signed %zu scripts into %s/Lua.zip\n", code.scripts, codeDirectory.c_str());
    return 0;
}

}  // namespace

// Returns 2 for wrong arguments, 1 for a failed build and 0 for success.
int PackCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2) {
        std::fputs("usage: veskhost pack SRC OUT\n", stderr);
        return 2;
    }
    RegisterGameContentTypes();
    PackResult result = PackContent(arguments[0], arguments[1]);
    if (!result.ok) {
        std::fprintf(stderr, "veskhost pack: %s\n", result.error.c_str());
        return 1;
    }
    // Left-out files are only reported; they do not change the exit code.
    for (const auto& skipped : result.skipped)
        std::fprintf(stderr, "veskhost pack: left out %s (not under Lua/ or Assets/)\n",
                     skipped.c_str());
    std::printf("packed %zu assets into %s (%zu files written)\n", result.assets,
                arguments[1].c_str(), result.written);
    // Runs only after the content build succeeded, and its exit code becomes the command's. A
    // failure here returns 1 with the content already written.
    return PackRemoteCodeCommand(arguments[0], arguments[1]);
}

}  // namespace tools
