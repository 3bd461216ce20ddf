#include "engine/assets/Texture2D.h"

#include <algorithm>

namespace engine {

Texture2D::Texture2D(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : Object(std::move(name)), m_width(width), m_height(height), m_pixels(std::move(rgba)) {}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (m_width <= 0 || m_height <= 0)
        return {};
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return {m_pixels[at], m_pixels[at + 1], m_pixels[at + 2], m_pixels[at + 3]};
}

}  // namespace engine
