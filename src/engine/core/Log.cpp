#include "engine/core/Log.h"

#include "engine/core/MainThread.h"
#include "engine/platform/Terminal.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace engine {

namespace {

struct SubscriberEntry {
    int token;
    Log::Subscriber subscriber;
};

// Subscribers are only touched on the main thread, so the list needs no lock. It is held by a
// shared pointer and replaced on change, so a subscriber may (un)subscribe while being called.
struct LogState {
    std::shared_ptr<const std::vector<SubscriberEntry>> subscribers =
        std::make_shared<std::vector<SubscriberEntry>>();
    int nextToken = 1;
    std::atomic<int> consoleLevel{static_cast<int>(LogType::Info)};
    std::atomic<bool> consoleEnabled{true};
};

// Never destroyed: a thread the host does not own (the Java side's) may log while the process
// exits.
LogState& State() {
    static auto* state = new LogState;
    return *state;
}

// A subscriber that logs must not recurse into itself: such lines wait for the next frame.
thread_local bool t_delivering = false;

const char* Colour(LogType type) {
    switch (type) {
        case LogType::Info:
            return "";
        case LogType::Warning:
            return "\x1b[33m";
        default:
            return "\x1b[31m";
    }
}

void WriteConsole(const LogEntry& entry) {
    auto& state = State();
    if (!state.consoleEnabled || static_cast<int>(entry.type) < state.consoleLevel) {
        return;
    }
    static const bool colour = platform::IsTerminal(stdout);
    std::string line;
    line.reserve(entry.message.size() + entry.stackTrace.size() + 32);
    if (colour)
        line += Colour(entry.type);
    line += '[';
    line += LogTypeName(entry.type);
    line += "] ";
    line += entry.message;
    if (!entry.stackTrace.empty()) {
        line += '\n';
        line += entry.stackTrace;
    }
    if (colour && entry.type != LogType::Info)
        line += "\x1b[0m";
    line += '\n';
    // One fwrite per entry keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void Deliver(const LogEntry& entry) {
    auto subscribers = State().subscribers;  // keep this generation alive while calling
    t_delivering = true;
    for (const auto& s : *subscribers) {
        s.subscriber(entry);
    }
    t_delivering = false;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Info:
            return "info";
        case LogType::Warning:
            return "warning";
        case LogType::Error:
            return "error";
        case LogType::Assert:
            return "assert";
        case LogType::Exception:
            return "exception";
    }
    return "?";
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    LogEntry entry{type, std::string(message), std::string(stackTrace)};
    WriteConsole(entry);
    if (MainThread::IsCurrent() && !t_delivering) {
        Deliver(entry);
    } else {
        MainThread::Post([entry = std::move(entry)] { Deliver(entry); });
    }
}

int Log::Subscribe(Subscriber subscriber) {
    auto& state = State();
    auto next = std::make_shared<std::vector<SubscriberEntry>>(*state.subscribers);
    int token = state.nextToken++;
    next->push_back({token, std::move(subscriber)});
    state.subscribers = std::move(next);
    return token;
}

void Log::Unsubscribe(int token) {
    auto& state = State();
    auto next = std::make_shared<std::vector<SubscriberEntry>>(*state.subscribers);
    std::erase_if(*next, [token](const SubscriberEntry& s) { return s.token == token; });
    state.subscribers = std::move(next);
}

void Log::SetConsoleLevel(LogType lowest) {
    State().consoleLevel = static_cast<int>(lowest);
}

void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

}  // namespace engine
