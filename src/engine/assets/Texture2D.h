#pragma once

#include "engine/core/Object.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded image: 8-bit RGBA pixels, row 0 at the top as the file stores it.
class Texture2D final : public Object {
public:
    Texture2D(std::string name, int width, int height, std::vector<uint8_t> rgba);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    // Out of range coordinates are clamped to the edge.
    Color32 GetPixel(int x, int y) const;

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

}  // namespace engine
