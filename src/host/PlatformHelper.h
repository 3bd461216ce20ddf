#pragma once

#include <cstdint>

// Fixed platform answers: the host always behaves as the phone build it is.
class PlatformHelper {
public:
    // The engine's number for an Android player; scripts compare against it for Android paths.
    static constexpr int32_t kAndroidPlayer = 11;

    static int32_t GetPlatform() { return s_platform; }
    static bool IsEditor() { return false; }

    // Tests take the path of another platform (and put the phone's back); nothing else calls it.
    static void SetPlatformForTesting(int32_t platform) { s_platform = platform; }

private:
    inline static int32_t s_platform = kAndroidPlayer;
};
