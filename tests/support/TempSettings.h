#pragma once

#include "engine/core/Settings.h"
#include "support/ScopedEnvironment.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace testing_support {

// A settings file with the given JSON text, removed again at the end of the test.
class TempSettings {
public:
    explicit TempSettings(const std::string& json) {
        static std::atomic<int> counter{0};
        m_path =
            (std::filesystem::temp_directory_path() / ("vesk-settings-" + std::to_string(getpid()) +
                                                       "-" + std::to_string(counter++) + ".json"))
                .string();
        std::ofstream(m_path, std::ios::binary) << json;
    }
    ~TempSettings() {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    const std::string& path() const { return m_path; }
    engine::SettingsNode Load() const { return engine::Settings::Load(m_path); }

private:
    std::string m_path;
};

// The text of the process's own settings file changed by `edit`, so a test changes a few
// settings and keeps every other.
template <typename Edit>
std::string EditedSettings(Edit edit) {
    std::ifstream in(engine::Settings::DefaultPath(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    rapidjson::Document document;
    document.Parse(text.c_str());
    edit(document);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// Sets section.key of a settings document, making the section when it is missing.
inline void SetSetting(rapidjson::Document& document, const std::string& section,
                       const std::string& key, rapidjson::Value value) {
    auto& allocator = document.GetAllocator();
    if (!document.HasMember(section.c_str()))
        document.AddMember(rapidjson::Value(section.c_str(), allocator),
                           rapidjson::Value(rapidjson::kObjectType), allocator);
    rapidjson::Value& object = document[section.c_str()];
    if (object.HasMember(key.c_str()))
        object[key.c_str()] = std::move(value);
    else
        object.AddMember(rapidjson::Value(key.c_str(), allocator), std::move(value), allocator);
}

// The process's own settings with section.key set to a number.
inline std::string SettingsWithNumber(const char* section, const char* key, double value) {
    return EditedSettings([&](rapidjson::Document& document) {
        rapidjson::Value number;
        if (value == static_cast<double>(static_cast<int64_t>(value)))
            number.SetInt64(static_cast<int64_t>(value));
        else
            number.SetDouble(value);
        SetSetting(document, section, key, std::move(number));
    });
}

// The process's own settings with each {section, key, text} set.
struct TextSetting {
    std::string section;
    std::string key;
    std::string value;
};
inline std::string SettingsWithTexts(const std::vector<TextSetting>& settings) {
    return EditedSettings([&](rapidjson::Document& document) {
        for (const auto& s : settings)
            SetSetting(document, s.section, s.key,
                       rapidjson::Value(s.value.c_str(), document.GetAllocator()));
    });
}

// Points the process settings (engine::Settings::Instance) at a file for one scope.
class ProcessSettingsOverride {
public:
    // The settings are read again when next asked for, so a reset on either side serves.
    explicit ProcessSettingsOverride(const std::string& path) : m_variable("VESK_SETTINGS", path) {
        engine::Settings::Reset();
    }
    ~ProcessSettingsOverride() { engine::Settings::Reset(); }
    ProcessSettingsOverride(const ProcessSettingsOverride&) = delete;
    ProcessSettingsOverride& operator=(const ProcessSettingsOverride&) = delete;

private:
    ScopedEnvironment m_variable;
};

}  // namespace testing_support
