#pragma once

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A fresh engine world per test, with the console quiet and every log entry kept, so a test
// can step frames and look at what was logged.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        m_world = std::make_unique<engine::World>(WorldConfig());
        m_logToken =
            engine::Log::Subscribe([this](const engine::LogEntry& e) { m_log.push_back(e); });
    }
    void TearDown() override {
        m_world.reset();
        engine::Log::Unsubscribe(m_logToken);
        engine::Log::SetConsoleEnabled(true);
    }

    // Steps whole frames of the fixed step, so each frame runs exactly one FixedUpdate.
    void StepFrames(int count = 1, double delta = 0.02) {
        for (int i = 0; i < count; ++i)
            engine::PlayerLoop::Step(delta);
    }

    engine::World& world() { return *m_world; }
    // Ends this world and makes a fresh one, as a second run of the program would.
    void NewWorld() {
        m_world.reset();
        m_world = std::make_unique<engine::World>(WorldConfig());
    }
    // How every world of the test is made; a test whose files must outlive a world (a restart)
    // names a data directory of its own here.
    virtual engine::World::Config WorldConfig() { return {}; }
    const std::vector<engine::LogEntry>& log() const { return m_log; }
    int CountLog(engine::LogType type, const std::string& containing = {}) const {
        int count = 0;
        for (const auto& e : m_log) {
            if (e.type == type && e.message.find(containing) != std::string::npos)
                ++count;
        }
        return count;
    }

private:
    std::unique_ptr<engine::World> m_world;
    std::vector<engine::LogEntry> m_log;
    int m_logToken = 0;
};

}  // namespace testing_support
