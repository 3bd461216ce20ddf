#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Info, Warning, Error, Assert, Exception };

const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type;
    std::string message;
    std::string stackTrace;
};

// The engine log. Callable from any thread: the console sink writes at once, and subscribers
// (the log capture, tests) always receive entries on the main thread — another thread's lines
// reach them in the first step of the next frame.
class Log {
public:
    using Subscriber = std::function<void(const LogEntry&)>;

    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    static void Info(std::string_view message) { Write(LogType::Info, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Assert(std::string_view message) { Write(LogType::Assert, message); }
    static void Exception(std::string_view message, std::string_view stackTrace = {}) {
        Write(LogType::Exception, message, stackTrace);
    }

    template <typename... Args>
    requires(sizeof...(Args) > 0) static void Info(fmt::format_string<Args...> format,
                                                   Args&&... args) {
        Write(LogType::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    requires(sizeof...(Args) > 0) static void Warning(fmt::format_string<Args...> format,
                                                      Args&&... args) {
        Write(LogType::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    requires(sizeof...(Args) > 0) static void Error(fmt::format_string<Args...> format,
                                                    Args&&... args) {
        Write(LogType::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    // Returns a token for Unsubscribe. Safe to call from inside a subscriber.
    static int Subscribe(Subscriber subscriber);
    static void Unsubscribe(int token);

    // The console sink prints entries of this kind and above (Info prints everything).
    static void SetConsoleLevel(LogType lowest);
    static void SetConsoleEnabled(bool enabled);
};

}  // namespace engine
