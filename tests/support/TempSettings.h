#pragma once

#include "engine/core/Settings.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

// Points the process settings (engine::Settings::Instance) at a file for one scope.
class ProcessSettingsOverride {
public:
    explicit ProcessSettingsOverride(const std::string& path) {
        if (const char* old = std::getenv("VESK_SETTINGS"))
            m_old = old;
        setenv("VESK_SETTINGS", path.c_str(), 1);
        engine::Settings::Reset();
    }
    ~ProcessSettingsOverride() {
        if (m_old)
            setenv("VESK_SETTINGS", m_old->c_str(), 1);
        else
            unsetenv("VESK_SETTINGS");
        engine::Settings::Reset();
    }
    ProcessSettingsOverride(const ProcessSettingsOverride&) = delete;
    ProcessSettingsOverride& operator=(const ProcessSettingsOverride&) = delete;

private:
    std::optional<std::string> m_old;
};

}  // namespace testing_support
