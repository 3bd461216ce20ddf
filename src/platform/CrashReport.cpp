/*
 * Passes crash-report settings and log lines on to the single BuglyAgent, with log levels turned
 * into plain int32_t numbers. Log builds its text here first: Fill walks the format and asks
 * PlaceholderIndex which value each pair of braces names. The shared state is uid, which lets
 * SetUserId skip an id that was already sent.
 */
#include "platform/CrashReport.h"

#include "platform/BuglyAgent.h"

#include <string_view>

std::string CrashReport::uid;

namespace {

// A placeholder's index, or -1 when the text between the braces is not a plain small number.
int PlaceholderIndex(std::string_view digits) {
    // Nine digits at most keep the sum below inside an int: 999999999 fits in 32 bits, ten digits
    // might not.
    if (digits.empty() || digits.size() > 9)
        return -1;
    int index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        index = index * 10 + (c - '0');
    }
    return index;
}

std::string Fill(const std::string& format, const std::vector<std::string>& values) {
    std::string text;
    text.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" becomes "{0}" and takes no
        // value.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            text += c;
            ++i;
            continue;
        }
        size_t close = c == '{' ? format.find('}', i + 1) : std::string::npos;
        if (close != std::string::npos) {
            int index = PlaceholderIndex(std::string_view(format).substr(i + 1, close - i - 1));
            if (index >= 0 && static_cast<size_t>(index) < values.size()) {
                // The value is appended without being scanned, so braces inside it stay as they
                // are.
                text += values[static_cast<size_t>(index)];
                i = close;
                continue;
            }
        }
        // An unresolved placeholder loses only its "{" to this step and the scan goes on inside
        // it: "{a{0}" with the value "x" gives "{ax".
        text += c;
    }
    return text;
}

}  // namespace

void CrashReport::InitCrashReport(const std::string& appId, bool debug, CRLogLevel level) {
    BuglyAgent::Instance().Init(appId, debug, static_cast<int32_t>(level));
}

void CrashReport::SetUserId(const std::string& userId) {
    if (userId == uid)
        return;
    uid = userId;
    BuglyAgent::Instance().SetUserId(userId);
}

void CrashReport::Log(CRLogLevel level, const std::string& tag, const std::string& format,
                      const std::vector<std::string>& values) {
    if (format.empty())
        return;
    BuglyAgent::Instance().Log(static_cast<int32_t>(level), tag, Fill(format, values));
}

void CrashReport::SetAppChannel(const std::string& channel) {
    BuglyAgent::Instance().SetAppChannel(channel);
}

void CrashReport::SetAppVersion(const std::string& version) {
    BuglyAgent::Instance().SetAppVersion(version);
}
