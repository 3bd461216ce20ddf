/*
 * Breaks UTF-8 text into lines and places blocks within an area. WrapLines splits the text at line
 * feeds and gives each paragraph that is not empty to WrapParagraph, which steps through it with
 * NextCodePoint and measures the growing piece. Positions are byte offsets that move by whole code
 * points, so a well-formed character is not cut in two.
 */
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

// Ideographs, kana, hangul and the full-width forms: a line may break on either side of one.
bool BreaksAround(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

void WrapParagraph(std::string_view paragraph, float width,
                   const std::function<float(std::string_view)>& measure,
                   std::vector<std::string>& lines) {
    // Most labels fit on one line: one measurement instead of one per character.
    if (measure(paragraph) <= width) {
        lines.emplace_back(paragraph);
        return;
    }
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t at = start;
        size_t lastBreak = std::string_view::npos;  // where the line may end
        size_t resume = 0;                          // where the next line then starts
        size_t fitted = start;
        while (at < paragraph.size()) {
            size_t before = at;
            uint32_t c = NextCodePoint(paragraph, at);
            // Breaks in front of a character are noted before it is measured, so a space or
            // ideograph that does not fit can still end the line there.
            if (c == ' ') {
                lastBreak = before;
                resume = at;
            } else if (BreaksAround(c) && before > start) {
                lastBreak = before;
                resume = before;
            }
            // The first code point of a line is accepted even if it is wider than the width;
            // otherwise the line would be empty and the loop would not advance.
            if (measure(paragraph.substr(start, at - start)) > width && before > start)
                break;
            fitted = at;
            if (BreaksAround(c)) {
                lastBreak = at;
                resume = at;
            }
        }
        if (fitted >= paragraph.size()) {
            lines.emplace_back(paragraph.substr(start));
            return;
        }
        // With characters 1 wide and a width of 5, "ab cdef" stops fitting at "e" and goes back to
        // the space, giving "ab" and "cdef". "abcdefg" has no break and is cut at fitted, giving
        // "abcde" and "fg". A break at the very start is ignored, as it would give an empty line.
        size_t end = lastBreak != std::string_view::npos && lastBreak > start ? lastBreak : fitted;
        size_t next = lastBreak != std::string_view::npos && lastBreak > start ? resume : fitted;
        lines.emplace_back(paragraph.substr(start, end - start));
        start = next;
        while (start < paragraph.size() && paragraph[start] == ' ')
            ++start;
    }
}

}  // namespace

// The caller must pass an `at` inside the text, since the lead byte is read unchecked.
uint32_t NextCodePoint(std::string_view text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte, and each following byte adds six more. E4
    // B8 AD starts as 4, becomes 0x138 and ends as 0x4E2D.
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    at += length;
    return c;
}

std::vector<std::string> WrapLines(std::string_view text, float width,
                                   const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        // Empty paragraphs keep their line, so "a\n\nb" gives three lines and an empty text gives
        // one.
        if (paragraph.empty())
            lines.emplace_back();
        else
            WrapParagraph(paragraph, width, measure, lines);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Slots 0, 1 and 2 mean start, middle and end: a size of 40 in an area of 100 goes to 0, 30 or 60.
// A block larger than its area gets a negative offset in slots 1 and 2.
float AlignedOffset(float size, float area, int slot) {
    return (area - size) * 0.5f * static_cast<float>(slot);
}

}  // namespace engine
