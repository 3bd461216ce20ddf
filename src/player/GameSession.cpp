#include "player/GameSession.h"

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "host/LuaManager.h"
#include "host/lua_host.h"

#include <cstdio>

namespace player {

engine::ContentOptions GameSession::OptionsFor(const std::string& contentDirectory,
                                               bool deterministic) {
    engine::ContentOptions options{contentDirectory};
    if (deterministic)
        options.readerThreads = 0;
    return options;
}

GameSession::GameSession(const std::string& contentDirectory, bool deterministic)
    : GameSession(OptionsFor(contentDirectory, deterministic)) {}

GameSession::GameSession(engine::ContentOptions options) : m_content(std::move(options)) {
    LuaManager::SetApiRegistration(&RegisterScriptApi);
    m_content.Initialize();
    m_content.LoadScene(kStartupScene, engine::LoadSceneMode::Single)
        .Then([this](const auto& load) {
            if (!load.succeeded()) {
                engine::Log::Error("The start-up scene {} could not be loaded: {}", kStartupScene,
                                   load.error());
                m_failed = true;
            }
        });
    m_hook =
        engine::PlayerLoop::AddHook(engine::LoopPhase::PostLateUpdate, [this] { AfterFrame(); });
}

GameSession::~GameSession() {
    engine::PlayerLoop::RemoveHook(m_hook);
}

void GameSession::AfterFrame() {
    if (!m_host) {
        if (engine::GameObject* object = engine::Object::Find("LuaManager"))
            m_host = object->GetComponent<LuaManager>();
    }
    if (m_host && m_host->_text && m_host->_text->text() != m_lastStatus) {
        m_lastStatus = m_host->_text->text();
        std::printf("[status] %s\n", m_lastStatus.c_str());
        std::fflush(stdout);
    }
}

}  // namespace player
