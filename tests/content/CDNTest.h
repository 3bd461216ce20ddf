#pragma once

#include "engine/core/Application.h"
#include "engine/core/PlayerLoop.h"
#include "support/EngineTest.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh world whose data directory holds the files of the test. The file work completes on
// its own thread, so tests step frames until it has; the cap only turns a hang into a failure.
class CDNTest : public EngineTest {
protected:
    static std::string PathOf(const std::string& name) {
        return engine::Application::persistentDataPath() + "/" + name;
    }
    static void Write(const std::string& path, std::string_view bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::optional<std::string> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static bool Exists(const std::string& path) {
        return std::filesystem::exists(std::filesystem::symlink_status(path));
    }

    bool StepUntil(const std::function<bool()>& done, double capSeconds = 20) {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            StepFrames();
        }
        return true;
    }
};

}  // namespace testing_support
