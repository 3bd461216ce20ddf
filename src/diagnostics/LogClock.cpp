/*
 * Supplies the log capture's time texts, from the system clock or from a test source that each
 * LogClock copies when constructed.
 */
#include "diagnostics/LogClock.h"

#include <fmt/format.h>

#include <utility>

namespace {

LogClock::Source& TestSource() {
    static LogClock::Source source;
    return source;
}

}  // namespace

void LogClock::SetSourceForTesting(Source source) {
    TestSource() = std::move(source);
}

LogClock::LogClock() : m_source(TestSource()) {}

std::time_t LogClock::SourceSecond() const {
    return std::chrono::system_clock::to_time_t(m_source());
}

void LogClock::MakeTexts(std::time_t second) {
    std::tm local{};
    localtime_r(&second, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 give 2024-03.
    m_date =
        fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    m_dateTime =
        fmt::format("{}T{:02}:{:02}:{:02}", m_date, local.tm_hour, local.tm_min, local.tm_sec);
    m_second = second;
}
