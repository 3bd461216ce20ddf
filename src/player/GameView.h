#pragma once

#include "player/RunOptions.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class RenderTarget;
class UiRenderer;
}  // namespace engine

namespace player {

// What the player shows of the game: a window drawn every frame whose mouse and wheel feed the
// engine's pointer input (as a replay file does), or a headless surface whose frames become
// screenshots. Draws after each frame's LateUpdate, once the canvases are laid out.
class GameView {
public:
    // Null when the options ask for no view; null with `error` when it cannot be made.
    static std::unique_ptr<GameView> Open(const RunOptions& options, std::string& error);
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // Feeds what happened in the window since the last call into the engine's input: presses,
    // moves, releases, the wheel; closing the window asks the application to quit.
    void PumpEvents();
    // Writes the frame drawn last (--screenshot) and says where; false when it cannot.
    bool WriteScreenshot();
    int frames() const { return m_frames; }
    // The window's SDL id (0 headless): what its events name.
    unsigned windowId() const;

private:
    GameView(const RunOptions& options, std::unique_ptr<engine::RenderTarget> target);
    void AfterFrame();
    bool Write(const std::filesystem::path& path);

    RunOptions m_options;
    std::unique_ptr<engine::RenderTarget> m_target;
    std::unique_ptr<engine::UiRenderer> m_renderer;
    int m_hook = 0;
    int m_frames = 0;
};

}  // namespace player
