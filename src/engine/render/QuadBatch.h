#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <SDL.h>

#include <optional>
#include <vector>

namespace engine {

// An affine map from a graphic's own rectangle (units, x right and y up from its bottom left)
// to the target's pixels (x right, y down): how a rotated or scaled rectangle lands on screen.
struct Placement {
    Vector2 origin;  // where the rectangle's bottom left lands
    Vector2 axisX;   // one unit rightwards
    Vector2 axisY;   // one unit upwards
    Vector2 At(float x, float y) const {
        return {origin.x + axisX.x * x + axisY.x * y, origin.y + axisX.y * x + axisY.y * y};
    }
    // Pixels per unit along the rectangle's height: the size glyphs are set at.
    float verticalScale() const { return axisY.magnitude(); }
};

// Texture coordinates of a quad: (u0, v0) at its bottom left, (u1, v1) at its top right.
struct UvRect {
    float u0 = 0, v0 = 1, u1 = 1, v1 = 0;
};

// Quads gathered into one SDL_RenderGeometry call for as long as they share a texture and a
// clip rectangle: a window drawn from one atlas is a handful of calls, not one per image.
class QuadBatch {
public:
    explicit QuadBatch(SDL_Renderer* renderer) : m_renderer(renderer) {}

    // `local` in the placement's units; a quad of no area is skipped.
    void Add(SDL_Texture* texture, const Placement& placement, const Rect& local, const UvRect& uv,
             const Color& color);
    // Null: no clipping. Quads added afterwards are clipped to `clip` (target pixels).
    void SetClip(const std::optional<SDL_Rect>& clip);
    void Flush();

private:
    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture = nullptr;
    std::optional<SDL_Rect> m_clip;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace engine
