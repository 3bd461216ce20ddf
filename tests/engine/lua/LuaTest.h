#pragma once

#include "engine/lua/Lua.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh engine world and Lua state per test. The state goes first, as the host disposes it
// before the world.
class LuaTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_state = std::make_unique<lua::State>();
    }
    void TearDown() override {
        m_state.reset();
        EngineTest::TearDown();
    }

    lua::State& state() { return *m_state; }
    void DisposeState() { m_state.reset(); }

    // Runs a chunk that must succeed; a failure shows the logged error.
    void Run(std::string_view code) {
        size_t before = log().size();
        bool ok = static_cast<bool>(m_state->Run(code, "test"));
        EXPECT_TRUE(ok) << (log().size() > before ? log().back().message : "no log entry") << "\n"
                        << code;
    }
    template <typename T>
    T Eval(std::string_view expression) {
        auto result = m_state->Run<T>("return " + std::string(expression), "test");
        EXPECT_TRUE(result.ok) << expression;
        return result.value;
    }
    // The message of the error the code raises, as a script's pcall sees it.
    std::string ErrorOf(std::string_view code) {
        std::string chunk = "local ok, e = pcall(function()\n" + std::string(code) +
                            "\nend)\nif ok then return '<no error>' end\nreturn tostring(e)";
        return m_state->Run<std::string>(chunk, "test").value;
    }
    std::string LastLogMessage() const { return log().empty() ? "" : log().back().message; }

private:
    std::unique_ptr<lua::State> m_state;
};

}  // namespace testing_support
