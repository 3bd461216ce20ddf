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

    // Reads the clock, for both texts below. Inline, as it runs for every captured line and
    // nearly always finds the texts of its second made already; the making stays out of line.
    void Read() {
        // time() gives whole seconds, all a stamp shows, and costs far less than a precise
        // clock where that means a call into the kernel (in a virtual machine, say).
        const std::time_t second = m_source ? SourceSecond() : std::time(nullptr);
        if (second != m_second)
            MakeTexts(second);
    }
    // The moment of the last read as yyyy-MM-ddTHH:mm:ss, and its day as yyyy-MM-dd.
    const std::string& dateTime() const { return m_dateTime; }
    const std::string& date() const { return m_date; }

private:
    std::time_t SourceSecond() const;
    void MakeTexts(std::time_t second);

    Source m_source;
    std::time_t m_second = -1;
    std::string m_dateTime;  // of m_second
    std::string m_date;      // of m_second
};
