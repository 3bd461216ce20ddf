#include "player/InputReplay.h"

#include "engine/platform/RegularFile.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace player {

namespace {

// The words of a line, taken one at a time.
class Words {
public:
    explicit Words(std::string_view line) {
        std::istringstream stream{std::string(line)};
        for (std::string word; stream >> word;)
            m_words.push_back(std::move(word));
    }

    bool Next(std::string& word) {
        if (AtEnd())
            return false;
        word = m_words[m_next++];
        return true;
    }
    bool Finite(double& out) { return Number(out) && std::isfinite(out); }
    bool Whole(int& out, int low, int high) { return Number(out) && out >= low && out <= high; }
    bool AtEnd() const { return m_next == m_words.size(); }

private:
    template <typename T>
    bool Number(T& out) {
        std::string word;
        if (!Next(word))
            return false;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
        return ec == std::errc() && end == word.data() + word.size();
    }

    std::vector<std::string> m_words;
    size_t m_next = 0;
};

engine::PointerAction ActionOf(const std::string& word, bool& known) {
    known = true;
    if (word == "press")
        return engine::PointerAction::Press;
    if (word == "move")
        return engine::PointerAction::Move;
    if (word == "release")
        return engine::PointerAction::Release;
    if (word == "scroll")
        return engine::PointerAction::Scroll;
    known = false;
    return engine::PointerAction::Move;
}

}  // namespace

std::optional<InputReplay> InputReplay::Load(const std::filesystem::path& path,
                                             std::string& error) {
    auto file = engine::platform::ReadRegularFile(path, kMaxFileBytes);
    if (!file.ok()) {
        error = file.error;
        return std::nullopt;
    }
    return Parse(file.bytes, path.string(), error);
}

std::optional<InputReplay> InputReplay::Parse(std::string_view text, const std::string& name,
                                              std::string& error) {
    InputReplay replay;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        std::string why;
        auto entry = ParseLine(line, why);
        if (entry && !replay.m_entries.empty() && entry->time < replay.m_entries.back().time)
            why = "its time is before the line above's";
        if (!why.empty()) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        replay.m_entries.push_back(*entry);
    }
    return replay;
}

std::optional<InputReplay::Entry> InputReplay::ParseLine(std::string_view line,
                                                         std::string& error) {
    Words words(line);
    Entry entry{};
    std::string action;
    if (!words.Finite(entry.time) || entry.time < 0 || !words.Next(action)) {
        error = "expected <seconds, 0 or more> <action>";
        return std::nullopt;
    }
    if (action == "touches") {
        TouchCount touches{};
        if (!words.Whole(touches.count, 0, kMaxPointers) || !words.AtEnd()) {
            error = "expected: touches <count, 0 to " + std::to_string(kMaxPointers) + ">";
            return std::nullopt;
        }
        entry.what = touches;
        return entry;
    }
    bool known = false;
    engine::PointerInput input;
    input.action = ActionOf(action, known);
    if (!known) {
        error = "unknown action '" + action + "' (press, move, release, scroll or touches)";
        return std::nullopt;
    }
    double x = 0, y = 0;
    bool ok = words.Finite(x) && words.Finite(y);
    input.position = {static_cast<float>(x), static_cast<float>(y)};
    if (input.action == engine::PointerAction::Scroll) {
        double dx = 0, dy = 0;
        ok = ok && words.Finite(dx) && words.Finite(dy);
        input.scrollDelta = {static_cast<float>(dx), static_cast<float>(dy)};
    } else if (ok && !words.AtEnd()) {
        ok = words.Whole(input.pointerId, 0, kMaxPointers - 1);
    }
    if (!ok || !words.AtEnd()) {
        error = "expected: " + action + " <x> <y>" +
                (input.action == engine::PointerAction::Scroll ? " <dx> <dy>" : " [pointer]");
        return std::nullopt;
    }
    entry.what = input;
    return entry;
}

void InputReplay::FeedUntil(double time) {
    for (; m_next < m_entries.size() && m_entries[m_next].time <= time; ++m_next) {
        const auto& what = m_entries[m_next].what;
        if (const auto* touches = std::get_if<TouchCount>(&what)) {
            engine::Input::SetTouchCount(touches->count);
            continue;
        }
        const auto& input = std::get<engine::PointerInput>(what);
        switch (input.action) {
            case engine::PointerAction::Press:
                engine::Input::PressPointer(input.position, input.pointerId);
                break;
            case engine::PointerAction::Move:
                engine::Input::MovePointer(input.position, input.pointerId);
                break;
            case engine::PointerAction::Release:
                engine::Input::ReleasePointer(input.position, input.pointerId);
                break;
            case engine::PointerAction::Scroll:
                engine::Input::Scroll(input.position, input.scrollDelta);
                break;
        }
    }
}

}  // namespace player
