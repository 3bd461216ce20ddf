#pragma once

#include "engine/ui/TextAnchor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Breaking a text into lines that fit a width: at line feeds, after spaces, and between any two
// ideographs (Chinese and Japanese texts have no spaces); a word longer than the width is cut
// where it stops fitting. `measure` gives a piece's width in the same units as `width`.
std::vector<std::string> WrapLines(std::string_view text, float width,
                                   const std::function<float(std::string_view)>& measure);

// The next code point of UTF-8 `text` from `at`, moving `at` past it; a malformed byte reads as
// U+FFFD and moves one byte on.
uint32_t NextCodePoint(std::string_view text, size_t& at);

// Where a block of `size` goes inside an area of `area` by `anchor`: the offset of its top left
// from the area's top left, both measured rightwards and downwards.
float AlignedOffset(float size, float area, int slot);
inline int AnchorColumn(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;
}
inline int AnchorRow(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

}  // namespace engine
