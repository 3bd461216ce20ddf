#include "player/GameView.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screenshot.h"
#include "engine/render/UiRenderer.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstdio>

namespace player {

namespace {

// SDL counts buttons from 1 (left, middle, right); the engine from 0 (left, right, middle).
int EngineButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

std::unique_ptr<GameView> GameView::Open(const RunOptions& options, std::string& error) {
    if (!options.window && options.screenshot.empty() && options.screenshotDirectory.empty())
        return nullptr;
    if (!options.screenshotDirectory.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDirectory, ec);
        if (ec) {
            error = options.screenshotDirectory + ": " + ec.message();
            return nullptr;
        }
    }
    int width = engine::Screen::width();
    int height = engine::Screen::height();
    auto target = options.window ? engine::RenderTarget::Window("veskhost", width, height, error)
                                 : engine::RenderTarget::Headless(width, height, error);
    if (!target)
        return nullptr;
    return std::unique_ptr<GameView>(new GameView(options, std::move(target)));
}

GameView::GameView(const RunOptions& options, std::unique_ptr<engine::RenderTarget> target)
    : m_options(options),
      m_target(std::move(target)),
      m_renderer(std::make_unique<engine::UiRenderer>(
          m_target->renderer(), engine::Settings::Instance().GetString("render.fontPath"))) {
    m_hook =
        engine::PlayerLoop::AddHook(engine::LoopPhase::PostLateUpdate, [this] { AfterFrame(); });
}

GameView::~GameView() {
    engine::PlayerLoop::RemoveHook(m_hook);
    m_renderer.reset();
    m_target.reset();
}

void GameView::AfterFrame() {
    ++m_frames;
    int every = m_options.screenshotEvery;
    bool series = every > 0 && m_frames % every == 0;
    // Headless, only the frames that become pictures are drawn: the software renderer is slow.
    if (m_options.window || series) {
        m_renderer->DrawFrame();
        m_target->Present();
    }
    if (series)
        Write(std::filesystem::path(m_options.screenshotDirectory) /
              fmt::format("frame-{:06}.png", m_frames));
}

void GameView::PumpEvents() {
    float height = static_cast<float>(engine::Screen::height());
    // Window positions count rows from the top, the engine's screen from the bottom.
    auto at = [height](int x, int y) {
        return engine::Vector2(static_cast<float>(x), height - static_cast<float>(y));
    };
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            // Closing the window is quitting the game, as the home key's "exit" is on a phone.
            case SDL_QUIT:
                engine::Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    engine::Application::Quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                engine::Input::PressPointer(at(event.button.x, event.button.y), 0,
                                            EngineButton(event.button.button));
                break;
            case SDL_MOUSEBUTTONUP:
                engine::Input::ReleasePointer(at(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                engine::Input::MovePointer(at(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0;
                int y = 0;
                SDL_GetMouseState(&x, &y);
                engine::Input::Scroll(at(x, y), {event.wheel.preciseX, event.wheel.preciseY});
                break;
            }
            default:
                break;
        }
    }
}

unsigned GameView::windowId() const {
    return m_target->window() != nullptr ? SDL_GetWindowID(m_target->window()) : 0;
}

bool GameView::WriteScreenshot() {
    if (m_options.screenshot.empty())
        return true;
    m_renderer->DrawFrame();
    return Write(m_options.screenshot);
}

bool GameView::Write(const std::filesystem::path& path) {
    engine::Picture picture{m_target->width(), m_target->height(), m_target->ReadPixels()};
    std::string error;
    if (!engine::WritePng(path, picture, error)) {
        engine::Log::Error("The screenshot {} could not be written: {}", path.string(), error);
        return false;
    }
    std::printf("[screenshot] %s\n", path.string().c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace player
