#pragma once

#include <cstdint>

// Fixed platform answers: the host always behaves as the phone build it is.
class PlatformHelper {
public:
    // The engine's number for an Android player; scripts compare against it for Android paths.
    static constexpr int32_t kAndroidPlayer = 11;

    static int32_t GetPlatform() { return kAndroidPlayer; }
    static bool IsEditor() { return false; }
};
