#pragma once

#include "engine/render/QuadBatch.h"
#include "engine/ui/Image.h"

#include <vector>

namespace engine {

// One piece of an image: where it goes in the image's rectangle and what part of the texture it
// shows.
struct ImagePiece {
    Rect local;
    UvRect uv;
};

// The pieces an image is drawn as, in its rectangle of `size` (units, origin at its bottom
// left): one for a simple image, up to nine for a sliced one (the sprite's borders kept at
// their size, shrunk together when the rectangle is smaller than both), a cut one for a filled
// one. Without a sprite the one piece covers the rectangle.
std::vector<ImagePiece> ImagePieces(const Image& image, const Vector2& size);

// A sprite's rectangle as texture coordinates of its texture (sprite rectangles count their
// rows from the texture's bottom, texture coordinates from its top).
UvRect SpriteUv(const Sprite& sprite);

}  // namespace engine
