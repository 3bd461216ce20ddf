#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

// Where frames are drawn: a window with an accelerated renderer, or a surface in memory drawn
// by SDL's software renderer (screenshots and golden images, no display needed). Either way the
// same SDL_Renderer draws, so a screenshot shows what the window shows.
class RenderTarget {
public:
    // A surface of `width` x `height`. Null with `error` saying why.
    static std::unique_ptr<RenderTarget> Headless(int width, int height, std::string& error);
    // A window of that size, shown at once.
    static std::unique_ptr<RenderTarget> Window(const std::string& title, int width, int height,
                                                std::string& error);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    SDL_Renderer* renderer() const { return m_renderer; }
    SDL_Window* window() const { return m_window; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Shows the frame in the window; a surface keeps it for ReadPixels.
    void Present();
    // The frame drawn last: 8-bit RGBA, row 0 at the top.
    std::vector<uint8_t> ReadPixels() const;

private:
    RenderTarget(int width, int height);

    int m_width;
    int m_height;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

}  // namespace engine
