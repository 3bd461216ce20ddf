#pragma once

#include <functional>
#include <string>

namespace engine {

// Application-wide settings and requests of the current world.
class Application {
public:
    // Frames per second the player paces to; -1 lets the platform choose (30 on phones).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int vSyncCount();
    static void SetVSyncCount(int count);
    // The resolution-scaling fixed-DPI factor of the quality settings.
    static double resolutionScalingFixedDPIFactor();
    static void SetResolutionScalingFixedDPIFactor(double factor);

    // Where the application keeps its files (no trailing separator).
    static const std::string& persistentDataPath();

    // Opens an address in the system browser (through the platform layer, or the opener a
    // test installs).
    static void OpenURL(const std::string& url);
    using UrlOpener = std::function<void(const std::string&)>;
    static void SetUrlOpener(UrlOpener opener);

    // Asks the player to stop after this frame.
    static void Quit();
    static bool isQuitRequested();
    static bool isFocused();
    static bool isPaused();
    // False in an editor's world that is not running the game (World::Config::editMode).
    static bool isPlaying();
};

}  // namespace engine
