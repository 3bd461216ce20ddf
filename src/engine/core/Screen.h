/*
 * Static access to the current world's width and height, which are set together.
 */
#pragma once

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
};

}  // namespace engine
