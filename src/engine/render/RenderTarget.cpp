#include "engine/render/RenderTarget.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

namespace {

// SDL's video and the font engine are process-wide; every target holds them while it lives.
bool AcquireVideo(bool headless, std::string& error) {
    if (headless && SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_getenv("SDL_VIDEODRIVER") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen,dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void ReleaseVideo() {
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

RenderTarget::RenderTarget(int width, int height) : m_width(width), m_height(height) {}

std::unique_ptr<RenderTarget> RenderTarget::Headless(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a render target needs a positive size";
        return nullptr;
    }
    // Only the surface and the software renderer are used, which need no display; the video
    // subsystem is still taken so that fonts and textures see the same SDL as a window does.
    if (!AcquireVideo(true, error))
        return nullptr;
    std::unique_ptr<RenderTarget> target(new RenderTarget(width, height));
    target->m_surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (target->m_surface != nullptr)
        target->m_renderer = SDL_CreateSoftwareRenderer(target->m_surface);
    if (target->m_renderer == nullptr) {
        error = std::string("software renderer: ") + SDL_GetError();
        return nullptr;
    }
    return target;
}

std::unique_ptr<RenderTarget> RenderTarget::Window(const std::string& title, int width, int height,
                                                   std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a window needs a positive size";
        return nullptr;
    }
    if (!AcquireVideo(false, error))
        return nullptr;
    std::unique_ptr<RenderTarget> target(new RenderTarget(width, height));
    target->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    if (target->m_window == nullptr) {
        error = std::string("window: ") + SDL_GetError();
        return nullptr;
    }
    // Accelerated where there is a GPU; SDL falls back to its software renderer on a virtual
    // display.
    target->m_renderer = SDL_CreateRenderer(target->m_window, -1, 0);
    if (target->m_renderer == nullptr) {
        error = std::string("renderer: ") + SDL_GetError();
        return nullptr;
    }
    // The frame is laid out in screen pixels whatever size the window is given.
    SDL_RenderSetLogicalSize(target->m_renderer, width, height);
    return target;
}

RenderTarget::~RenderTarget() {
    if (m_renderer != nullptr)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface != nullptr)
        SDL_FreeSurface(m_surface);
    if (m_window != nullptr)
        SDL_DestroyWindow(m_window);
    ReleaseVideo();
}

void RenderTarget::Present() {
    SDL_RenderPresent(m_renderer);
}

std::vector<uint8_t> RenderTarget::ReadPixels() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                             m_width * 4) != 0)
        pixels.assign(pixels.size(), 0);
    return pixels;
}

}  // namespace engine
