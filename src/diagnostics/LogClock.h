#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

// The wall clock of the log capture, read as local date and time. The texts of one second are
// made once and reused, so a burst of errors costs one conversion, not one per line. Tests put
// a clock of their own in place of the system's (across midnight, say) instead of waiting.
class LogClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    // Every LogClock made afterwards reads `source`; an empty one goes back to the system clock.
    static void SetSourceForTesting(Source source);

    LogClock();

    // Reads the clock: the moment as yyyy-MM-ddTHH:mm:ss.
    const std::string& ReadDateTime();
    // Reads the clock: the day as yyyy-MM-dd.
    const std::string& ReadDate();

private:
    void Read();

    Source m_source;
    std::time_t m_second = -1;
    std::string m_dateTime;  // of m_second
    std::string m_date;      // of m_second
};
