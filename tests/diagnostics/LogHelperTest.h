#pragma once

#include "diagnostics/LogClock.h"
#include "diagnostics/LogHelper.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

namespace testing_support {

// A local date and time as the clock gives it.
inline LogClock::TimePoint LocalTime(int year, int month, int day, int hour, int minute,
                                     int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// A world with the "LogHelper" object of the first scene, on a clock the test sets.
class LogHelperTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_now = LocalTime(2024, 3, 5, 23, 59, 58);
        LogClock::SetSourceForTesting([this] {
            const auto now = m_now;
            m_now += m_tickPerRead;
            return now;
        });
        helper = engine::GameObject::Create("LogHelper")->AddComponent<LogHelper>();
    }
    void TearDown() override {
        LogClock::SetSourceForTesting({});
        EngineTest::TearDown();
    }

    void SetNow(LogClock::TimePoint now) { m_now = now; }
    // A clock that moves on by `tick` each time it is read.
    void TickPerRead(LogClock::TimePoint::duration tick) { m_tickPerRead = tick; }
    std::filesystem::path logDir() const { return helper->localLogDir(); }
    std::filesystem::path writable() const { return logDir().parent_path(); }

    LogHelper* helper = nullptr;

private:
    LogClock::TimePoint m_now;
    LogClock::TimePoint::duration m_tickPerRead{};
};

}  // namespace testing_support
