#pragma once

#include <filesystem>

namespace testing_support {

// The demo's start-up scene and data tables under `source`/Assets, with the fonts and
// materials of the languages' table that the scene names: what a test game needs around its
// own scripts to start as the demo does.
inline void CopyDemoStartup(const std::filesystem::path& source) {
    namespace fs = std::filesystem;
    const fs::path demo = fs::path(VESK_DEMO_SOURCE) / "Assets";
    fs::create_directories(source / "Assets");
    for (const char* folder : {"Scenes", "Data", "Fonts", "Materials"})
        fs::copy(demo / folder, source / "Assets" / folder, fs::copy_options::recursive);
}

}  // namespace testing_support
