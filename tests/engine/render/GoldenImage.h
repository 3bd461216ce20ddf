#pragma once

#include "engine/core/Settings.h"
#include "engine/render/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

// Checked-in pictures of what a fixture must look like. A picture matches its golden when both
// have the same size and no channel of any pixel differs by more than kTolerance: enough for
// rounding in the rasteriser, far too little for a widget one pixel out of place.
//
// VESK_UPDATE_GOLDENS=1 writes the pictures instead of comparing them, and says so; nothing
// regenerates a golden otherwise.
class GoldenImage {
public:
    static constexpr int kTolerance = 6;

    static std::filesystem::path PathOf(const std::string& name) {
        const char* source = std::getenv("VESK_SOURCE_DIR");
        std::filesystem::path root = source != nullptr ? source : ".";
        return root / "tests/engine/render/golden" / (name + ".png");
    }
    static bool Updating() {
        const char* update = std::getenv("VESK_UPDATE_GOLDENS");
        return update != nullptr && std::string(update) == "1";
    }

    // How many pixels lie outside the tolerance; -1 when the sizes differ.
    static long Mismatches(const engine::Picture& a, const engine::Picture& b) {
        if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size())
            return -1;
        long count = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            for (size_t c = 0; c < 4; ++c) {
                if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > kTolerance) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    static engine::Picture Load(const std::string& name) {
        std::string error;
        auto limit =
            static_cast<size_t>(engine::Settings::Instance().GetInt("render.maxGoldenBytes"));
        auto picture = engine::ReadPng(PathOf(name), limit, error);
        EXPECT_TRUE(picture) << error << " (VESK_UPDATE_GOLDENS=1 writes it)";
        return picture ? *picture : engine::Picture{};
    }

    // Compares `picture` with the golden `name`, or writes it when updating.
    static void Check(const std::string& name, const engine::Picture& picture) {
        if (Updating()) {
            std::string error;
            ASSERT_TRUE(engine::WritePng(PathOf(name), picture, error)) << error;
            std::printf("golden %s written\n", PathOf(name).string().c_str());
            return;
        }
        engine::Picture golden = Load(name);
        long mismatches = Mismatches(picture, golden);
        if (mismatches != 0) {
            std::string error;
            auto actual = std::filesystem::temp_directory_path() / (name + ".actual.png");
            engine::WritePng(actual, picture, error);
            ADD_FAILURE() << name << ": " << mismatches
                          << " pixels differ from the golden (-1: another size); this frame is "
                          << actual.string();
        }
    }
};

}  // namespace testing_support
