#pragma once

#include "engine/assets/ContentSystem.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

class LuaManager;

namespace player {

// What the desktop player runs inside its world: the content system on the built-in content
// and the start-up scene "Assets/Scenes/Init.scene". The scene's host starts itself as it does
// on a device: it checks the version with the gateway of the settings, updates the content
// from the content server and then starts the scripts. The start-up screen's status line is
// echoed to the terminal whenever it changes.
class GameSession {
public:
    static constexpr const char* kStartupScene = "Assets/Scenes/Init.scene";

    // `deterministic`: no reader threads; the player runs the reads between frames
    // (ContentSystem::RunQueuedReads). `options` says all of it.
    GameSession(const std::string& contentDirectory, bool deterministic);
    explicit GameSession(engine::ContentOptions options);
    static engine::ContentOptions OptionsFor(const std::string& contentDirectory,
                                             bool deterministic);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False once the start-up scene failed to load (the reason is logged).
    bool ok() const { return !m_failed; }

private:
    void AfterFrame();

    engine::ContentSystem m_content;
    engine::Ref<LuaManager> m_host;
    bool m_failed = false;
    std::string m_lastStatus;
    int m_hook = 0;
};

}  // namespace player
