/*
 * Parses a JSON file into a shared document and serves typed reads from it by dotted key. The
 * typed getters go through FindAs, which walks the path, checks the type and throws SettingsError
 * through Fail when either step goes wrong. A nested node is a view into the same document: it
 * shares ownership of it and carries its own path, so errors can name the full key. One
 * process-wide node is loaded under a mutex on first use and kept until Reset.
 */
#include "engine/core/Settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#ifndef VESK_DEFAULT_SETTINGS
#define VESK_DEFAULT_SETTINGS "config/settings.json"
#endif

namespace engine {

namespace {

// "des" and "key" give "des.key"; at the root the prefix is empty and the key stands alone,
// without a leading dot.
std::string JoinKey(const std::string& prefix, std::string_view key) {
    if (prefix.empty()) {
        return std::string(key);
    }
    return prefix + "." + std::string(key);
}

const char* TypeName(const rapidjson::Value& v) {
    if (v.IsNull())
        return "null";
    if (v.IsBool())
        return "a boolean";
    if (v.IsNumber())
        return "a number";
    if (v.IsString())
        return "a string";
    if (v.IsArray())
        return "a list";
    return "an object";
}

}  // namespace

SettingsNode::SettingsNode(std::shared_ptr<const rapidjson::Document> document,
                           const rapidjson::Value* value, std::string file, std::string path)
    : m_document(std::move(document)),
      m_value(value),
      m_file(std::move(file)),
      m_path(std::move(path)) {}

// Takes one part of the key per turn. For "a.b" the dot is at 1, so "a" is looked up and start
// becomes 2; the next turn finds no dot and ends on "b". A member whose own name contains a dot
// cannot be reached, nor can list elements, since each step needs an object.
const rapidjson::Value* SettingsNode::TryFind(std::string_view key) const {
    const rapidjson::Value* current = m_value;
    size_t start = 0;
    while (start <= key.size()) {
        size_t dot = key.find('.', start);
        std::string_view part =
            key.substr(start, dot == std::string_view::npos ? key.npos : dot - start);
        if (!current->IsObject()) {
            return nullptr;
        }
        // The part is not null-terminated, so its length is passed along; the temporary value
        // refers to the key's characters without copying them.
        auto it = current->FindMember(
            rapidjson::Value(part.data(), static_cast<rapidjson::SizeType>(part.size())));
        if (it == current->MemberEnd()) {
            return nullptr;
        }
        current = &it->value;
        // The last part may hold a value of any type, JSON null included, so Has is true for a key
        // set to null.
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return current;
}

void SettingsNode::Fail(const std::string& fullKey, std::string_view what) const {
    throw SettingsError("settings file " + m_file + ": key '" + fullKey + "' " + std::string(what));
}

// Fills fullKey before the lookup, so callers can reuse it in their own errors. Fail throws, so
// the dereference below is reached only with a value.
const rapidjson::Value& SettingsNode::Find(std::string_view key, std::string& fullKey) const {
    fullKey = JoinKey(m_path, key);
    const rapidjson::Value* value = TryFind(key);
    if (value == nullptr) {
        Fail(fullKey, "is missing");
    }
    return *value;
}

bool SettingsNode::Has(std::string_view key) const {
    return TryFind(key) != nullptr;
}

const rapidjson::Value& SettingsNode::FindAs(std::string_view key,
                                             bool (rapidjson::Value::*is)() const,
                                             const char* expected, std::string& fullKey) const {
    const auto& v = Find(key, fullKey);
    if (!(v.*is)()) {
        // Reads, for example, "key 'des.key' must be a string, not a number".
        Fail(fullKey, std::string("must be ") + expected + ", not " + TypeName(v));
    }
    return v;
}

std::string SettingsNode::GetString(std::string_view key) const {
    std::string fullKey;
    const auto& v = FindAs(key, &rapidjson::Value::IsString, "a string", fullKey);
    // The explicit length keeps a string whole even when it contains a zero character.
    return std::string(v.GetString(), v.GetStringLength());
}

int64_t SettingsNode::GetInt(std::string_view key) const {
    std::string fullKey;
    // A number written as 1.0 is parsed as a double and refused, as is an integer outside the
    // signed 64-bit range.
    return FindAs(key, &rapidjson::Value::IsInt64, "an integer", fullKey).GetInt64();
}

double SettingsNode::GetDouble(std::string_view key) const {
    std::string fullKey;
    // IsNumber also accepts integers, which GetDouble converts; very large ones may lose
    // precision.
    return FindAs(key, &rapidjson::Value::IsNumber, "a number", fullKey).GetDouble();
}

bool SettingsNode::GetBool(std::string_view key) const {
    std::string fullKey;
    return FindAs(key, &rapidjson::Value::IsBool, "a boolean", fullKey).GetBool();
}

// An empty list gives an empty vector; one element of another type fails the whole call, and the
// error names its index.
std::vector<std::string> SettingsNode::GetStringList(std::string_view key) const {
    std::string fullKey;
    const auto& v = FindAs(key, &rapidjson::Value::IsArray, "a list", fullKey);
    std::vector<std::string> result;
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
        if (!v[i].IsString()) {
            Fail(fullKey + "[" + std::to_string(i) + "]", "must be a string");
        }
        result.emplace_back(v[i].GetString(), v[i].GetStringLength());
    }
    return result;
}

std::vector<SettingsNode> SettingsNode::GetList(std::string_view key) const {
    std::string fullKey;
    const auto& v = FindAs(key, &rapidjson::Value::IsArray, "a list", fullKey);
    std::vector<SettingsNode> result;
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
        std::string elementKey = fullKey + "[" + std::to_string(i) + "]";
        if (!v[i].IsObject()) {
            Fail(elementKey, "must be an object");
        }
        // The element's key becomes the new node's path, and the shared document keeps the pointer
        // to the element valid after this node is gone.
        result.emplace_back(m_document, &v[i], m_file, elementKey);
    }
    return result;
}

SettingsNode SettingsNode::GetNode(std::string_view key) const {
    std::string fullKey;
    const auto& v = FindAs(key, &rapidjson::Value::IsObject, "an object", fullKey);
    return SettingsNode(m_document, &v, m_file, fullKey);
}

SettingsNode Settings::Load(const std::string& file) {
    // Binary mode leaves line endings untouched, so the offset in a parse error matches the bytes
    // of the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SettingsError("settings file " + file + ": cannot be read");
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();

    auto document = std::make_shared<rapidjson::Document>();
    document->Parse(text.data(), text.size());
    if (document->HasParseError()) {
        throw SettingsError("settings file " + file + ": malformed JSON at offset " +
                            std::to_string(document->GetErrorOffset()) + ": " +
                            rapidjson::GetParseError_En(document->GetParseError()));
    }
    if (!document->IsObject()) {
        throw SettingsError("settings file " + file + ": the top level must be an object");
    }
    // Taken before the call below, which moves `document` and leaves it empty.
    const rapidjson::Value* root = document.get();
    return SettingsNode(std::move(document), root, file, "");
}

namespace {
std::mutex g_instanceMutex;  // Instance() may first be reached from a worker thread
std::optional<SettingsNode> g_instance;
}  // namespace

std::string Settings::DefaultPath() {
    const char* fromEnvironment = std::getenv("VESK_SETTINGS");
    // A variable that is set but empty counts as not set.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return VESK_DEFAULT_SETTINGS;
}

// If Load throws, g_instance stays empty and the next call tries again. The returned reference is
// valid only until Reset; a copy of the node keeps its document alive beyond that.
const SettingsNode& Settings::Instance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = Load(DefaultPath());
    }
    return *g_instance;
}

void Settings::Reset() {
    std::lock_guard lock(g_instanceMutex);
    g_instance.reset();
}

}  // namespace engine
