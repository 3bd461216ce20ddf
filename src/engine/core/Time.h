#pragma once

namespace engine {

// Frame time of the current world. During a fixed step deltaTime is the fixed step.
class Time {
public:
    static double deltaTime();
    static double unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double fixedTime();
    static double timeScale();
    static void SetTimeScale(double scale);
    static double fixedDeltaTime();
    static void SetFixedDeltaTime(double step);
    // The longest frame the loop accounts for; longer gaps (a debugger stop) are cut to it.
    static double maximumDeltaTime();
    static int frameCount();
    static bool inFixedTimeStep();
};

}  // namespace engine
