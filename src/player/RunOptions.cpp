#include "player/RunOptions.h"

#include <charconv>

namespace player {

namespace {

template <typename Number>
bool ParseNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

RunOptionsResult ParseRunOptions(const std::vector<std::string>& arguments) {
    RunOptionsResult result;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string* {
            return i + 1 < arguments.size() ? &arguments[++i] : nullptr;
        };
        if (argument == "--fast") {
            result.options.fast = true;
        } else if (argument == "--frames") {
            const std::string* text = value();
            int frames = 0;
            if (text == nullptr || !ParseNumber(*text, frames) || frames < 0) {
                return fail("--frames needs a whole number of frames, 0 or more");
            }
            result.options.frames = frames;
        } else if (argument == "--seconds") {
            const std::string* text = value();
            double seconds = 0;
            if (text == nullptr || !ParseNumber(*text, seconds) || seconds < 0) {
                return fail("--seconds needs a number of seconds, 0 or more");
            }
            result.options.seconds = seconds;
        } else if (argument == "--data") {
            const std::string* text = value();
            if (text == nullptr || text->empty())
                return fail("--data needs a directory");
            result.options.dataDirectory = *text;
        } else {
            return fail("unknown option '" + argument + "'");
        }
    }
    if (result.options.frames && result.options.seconds) {
        return fail("give --frames or --seconds, not both");
    }
    return result;
}

}  // namespace player
