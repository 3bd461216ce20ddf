#include "engine/render/QuadBatch.h"

#include <cmath>

namespace engine {

void QuadBatch::Add(SDL_Texture* texture, const Placement& placement, const Rect& local,
                    const UvRect& uv, const Color& color) {
    if (local.width <= 0 || local.height <= 0 || color.a <= 0)
        return;
    Vector2 bl = placement.At(local.xMin(), local.yMin());
    Vector2 br = placement.At(local.xMax(), local.yMin());
    Vector2 tr = placement.At(local.xMax(), local.yMax());
    Vector2 tl = placement.At(local.xMin(), local.yMax());
    // Collapsed (a window scaled to nothing) or off every pixel: nothing to draw.
    float area = std::abs((br.x - bl.x) * (tl.y - bl.y) - (br.y - bl.y) * (tl.x - bl.x));
    if (!(area > 1e-4f))
        return;
    if (texture != m_texture)
        Flush();
    m_texture = texture;
    Color32 c(color);
    SDL_Color vertexColor{c.r, c.g, c.b, c.a};
    int first = static_cast<int>(m_vertices.size());
    m_vertices.push_back({{bl.x, bl.y}, vertexColor, {uv.u0, uv.v0}});
    m_vertices.push_back({{br.x, br.y}, vertexColor, {uv.u1, uv.v0}});
    m_vertices.push_back({{tr.x, tr.y}, vertexColor, {uv.u1, uv.v1}});
    m_vertices.push_back({{tl.x, tl.y}, vertexColor, {uv.u0, uv.v1}});
    for (int i : {0, 1, 2, 0, 2, 3})
        m_indices.push_back(first + i);
}

void QuadBatch::SetClip(const std::optional<SDL_Rect>& clip) {
    bool same = clip.has_value() == m_clip.has_value() &&
                (!clip || (clip->x == m_clip->x && clip->y == m_clip->y && clip->w == m_clip->w &&
                           clip->h == m_clip->h));
    if (same)
        return;
    Flush();
    m_clip = clip;
    SDL_RenderSetClipRect(m_renderer, m_clip ? &*m_clip : nullptr);
}

void QuadBatch::Flush() {
    if (!m_indices.empty()) {
        SDL_RenderGeometry(m_renderer, m_texture, m_vertices.data(),
                           static_cast<int>(m_vertices.size()), m_indices.data(),
                           static_cast<int>(m_indices.size()));
    }
    m_vertices.clear();
    m_indices.clear();
}

}  // namespace engine
