#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Thrown for a settings file that cannot be read or parsed, a missing key or a value of the
// wrong type. The message names the file and the full key, so one line tells what to fix.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A view of one JSON object inside a settings file. Keys are dotted paths ("des.key");
// list elements are addressed by index in error messages ("des.sboxChanges[1].value").
class SettingsNode {
public:
    SettingsNode(std::shared_ptr<const rapidjson::Document> document, const rapidjson::Value* value,
                 std::string file, std::string path);

    std::string GetString(std::string_view key) const;
    int64_t GetInt(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::vector<std::string> GetStringList(std::string_view key) const;
    std::vector<SettingsNode> GetList(std::string_view key) const;
    SettingsNode GetNode(std::string_view key) const;
    bool Has(std::string_view key) const;

    const std::string& file() const { return m_file; }
    const std::string& path() const { return m_path; }

private:
    const rapidjson::Value& Find(std::string_view key, std::string& fullKey) const;
    // Find, and fail unless the value passes `is` (one of rapidjson's IsString, IsBool, ...).
    const rapidjson::Value& FindAs(std::string_view key, bool (rapidjson::Value::*is)() const,
                                   const char* expected, std::string& fullKey) const;
    const rapidjson::Value* TryFind(std::string_view key) const;
    [[noreturn]] void Fail(const std::string& fullKey, std::string_view what) const;

    std::shared_ptr<const rapidjson::Document> m_document;  // keeps m_value alive
    const rapidjson::Value* m_value;
    std::string m_file;
    std::string m_path;
};

// The build and deployment settings (keys, identifiers, hosts). The file is the one named by
// VESK_SETTINGS, else the repository's config/settings.json.
class Settings {
public:
    static SettingsNode Load(const std::string& file);

    // The process-wide settings, loaded on first use. Throws SettingsError on a bad file.
    static const SettingsNode& Instance();
    // The file Instance() reads: $VESK_SETTINGS, else the built-in default.
    static std::string DefaultPath();
    // Tests point the process at another file; the next Instance() reads it.
    static void Reset();
};

}  // namespace engine
