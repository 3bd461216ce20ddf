#pragma once

#include "engine/core/Application.h"
#include "support/EngineTest.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

// Little-endian 32-bit integer, as the dictionary files hold them.
inline std::string I32(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    return std::string{static_cast<char>(bits), static_cast<char>(bits >> 8),
                       static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)};
}

// A record of two length-prefixed byte strings.
inline std::string Record(std::string_view key, std::string_view value) {
    return I32(static_cast<int32_t>(key.size())) + std::string(key) +
           I32(static_cast<int32_t>(value.size())) + std::string(value);
}

// A fresh world whose writable directory holds the dictionary files of one test.
class DictTest : public EngineTest {
protected:
    std::string PathOf(const std::string& name) const {
        return engine::Application::persistentDataPath() + "/" + name;
    }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }
    int ParseFailures(const std::string& name) const {
        return CountLog(engine::LogType::Error, "parse file " + PathOf(name) + " exception: ");
    }
};

}  // namespace testing_support
