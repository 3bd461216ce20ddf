/*
 * Turns the words after `run` into a RunOptions, or into an error message for the first thing
 * found wrong. The loop takes one option per pass, and an option that needs a value moves the
 * index on itself; numbers go through ReadCount. Rules that tie two options together are checked
 * after the loop, so the order they were given in does not matter. A caller must look at `error`
 * first: after a failure the options hold whatever was read until then.
 */
#include "player/RunOptions.h"

#include <charconv>

namespace player {

namespace {

// The whole text has to be the number: "12x" leaves ptr at the x and fails, and so does "1.5" read
// into an int, while a double takes it. An empty text, or a value too large for the type, fails
// through ec.
template <typename Number>
bool ParseNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A number of 0 or more, given as the option's value.
template <typename Number>
bool ReadCount(const std::string* text, std::optional<Number>& out) {
    Number number{};
    // A null text stands for an option that came last, with no value after it. On failure `out` is
    // left as it was.
    if (text == nullptr || !ParseNumber(*text, number) || number < 0)
        return false;
    out = number;
    return true;
}

}  // namespace

RunOptionsResult ParseRunOptions(const std::vector<std::string>& arguments,
                                 const std::string& defaultContent) {
    RunOptionsResult result;
    result.options.contentDirectory = defaultContent;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    bool contentGiven = false, sourceGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Steps i onto the next argument, so the loop does not read it as an option; null when
        // there is none. `argument` stays bound to the option's own name, which the end of the
        // pass still compares.
        auto value = [&]() -> const std::string* {
            return i + 1 < arguments.size() ? &arguments[++i] : nullptr;
        };
        if (argument == "--fast") {
            result.options.fast = true;
        } else if (argument == "--android") {
            result.options.android = true;
        } else if (argument == "--window") {
            result.options.window = true;
        } else if (argument == "--screenshot") {
            const std::string* text = value();
            if (text == nullptr || text->empty())
                return fail("--screenshot needs a file");
            result.options.screenshot = *text;
        } else if (argument == "--screenshot-every") {
            std::optional<int> every;
            // With `--screenshot-every 10 shots`, value() is called twice: i moves from the option
            // to 10, then to shots, and the loop's ++i goes on to what follows. The number must
            // therefore be read before the directory.
            if (!ReadCount(value(), every) || *every == 0)
                return fail("--screenshot-every needs a whole number of frames, 1 or more");
            const std::string* directory = value();
            if (directory == nullptr || directory->empty())
                return fail("--screenshot-every needs a directory after the number");
            result.options.screenshotEvery = *every;
            result.options.screenshotDirectory = *directory;
        } else if (argument == "--frames") {
            if (!ReadCount(value(), result.options.frames)) {
                return fail("--frames needs a whole number of frames, 0 or more");
            }
        } else if (argument == "--seconds") {
            if (!ReadCount(value(), result.options.seconds)) {
                return fail("--seconds needs a number of seconds, 0 or more");
            }
        } else if (argument == "--content") {
            const std::string* text = value();
            if (text == nullptr || text->empty())
                return fail("--content needs a directory");
            result.options.contentDirectory = *text;
        } else if (argument == "--input") {
            const std::string* text = value();
            if (text == nullptr || text->empty())
                return fail("--input needs a file");
            result.options.inputFile = *text;
        } else if (argument == "--debug") {
            // The port is dereferenced only after ReadCount has succeeded and filled it; 65535
            // passes, 65536 does not.
            if (!ReadCount(value(), result.options.debugPort) || *result.options.debugPort > 65535)
                return fail("--debug needs a port number, 0 to 65535");
        } else if (argument == "--data") {
            const std::string* text = value();
            if (text == nullptr || text->empty())
                return fail("--data needs a directory");
            result.options.dataDirectory = *text;
        } else if (argument == "--source") {
            const std::string* text = value();
            if (text == nullptr || text->empty())
                return fail("--source needs a directory");
            result.options.sourceDirectory = *text;
            sourceGiven = true;
        } else if (argument == "--watch") {
            result.options.watch = true;
        } else {
            return fail("unknown option '" + argument + "'");
        }
        contentGiven = contentGiven || argument == "--content";
    }
    if (contentGiven && sourceGiven)
        return fail("give --content or --source, not both");
    if (result.options.watch && !sourceGiven)
        return fail("--watch needs --source");
    if (result.options.frames && result.options.seconds) {
        return fail("give --frames or --seconds, not both");
    }
    return result;
}

}  // namespace player
