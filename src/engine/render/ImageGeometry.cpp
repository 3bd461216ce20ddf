#include "engine/render/ImageGeometry.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// The engine's reference density: a sprite of 100 pixels per unit shows its borders at one
// unit per pixel on a canvas.
constexpr float kReferencePixelsPerUnit = 100.0f;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

std::vector<ImagePiece> Sliced(const Sprite& sprite, const Vector2& size, const UvRect& uv) {
    const Vector4& border = sprite.border();
    float unitsPerPixel = kReferencePixelsPerUnit / std::max(sprite.pixelsPerUnit(), 1e-3f);
    float left = border.x * unitsPerPixel;
    float bottom = border.y * unitsPerPixel;
    float right = border.z * unitsPerPixel;
    float top = border.w * unitsPerPixel;
    // A rectangle narrower than its two borders shows them shrunk in proportion.
    float shrinkX = left + right > size.x ? size.x / (left + right) : 1.0f;
    float shrinkY = bottom + top > size.y ? size.y / (bottom + top) : 1.0f;
    std::array<float, 4> xs{0, left * shrinkX, size.x - right * shrinkX, size.x};
    std::array<float, 4> ys{0, bottom * shrinkY, size.y - top * shrinkY, size.y};
    const Rect& r = sprite.rect();
    std::array<float, 4> us{uv.u0, Lerp(uv.u0, uv.u1, border.x / r.width),
                            Lerp(uv.u0, uv.u1, 1 - border.z / r.width), uv.u1};
    std::array<float, 4> vs{uv.v0, Lerp(uv.v0, uv.v1, border.y / r.height),
                            Lerp(uv.v0, uv.v1, 1 - border.w / r.height), uv.v1};
    std::vector<ImagePiece> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect local = Rect::MinMaxRect(xs[column], ys[row], xs[column + 1], ys[row + 1]);
            if (local.width > 0 && local.height > 0) {
                pieces.push_back({local, {us[column], vs[row], us[column + 1], vs[row + 1]}});
            }
        }
    }
    return pieces;
}

ImagePiece Filled(const Image& image, const Vector2& size, const UvRect& uv) {
    float amount = image.fillAmount();
    bool fromEnd = image.fillOrigin() == 1;
    ImagePiece piece{Rect(0, 0, size.x, size.y), uv};
    if (image.fillMethod() == Image::FillMethod::Horizontal) {
        float cut = size.x * amount;
        float u = Lerp(uv.u0, uv.u1, fromEnd ? 1 - amount : amount);
        piece.local = fromEnd ? Rect(size.x - cut, 0, cut, size.y) : Rect(0, 0, cut, size.y);
        (fromEnd ? piece.uv.u0 : piece.uv.u1) = u;
    } else {
        float cut = size.y * amount;
        float v = Lerp(uv.v0, uv.v1, fromEnd ? 1 - amount : amount);
        piece.local = fromEnd ? Rect(0, size.y - cut, size.x, cut) : Rect(0, 0, size.x, cut);
        (fromEnd ? piece.uv.v0 : piece.uv.v1) = v;
    }
    return piece;
}

}  // namespace

UvRect SpriteUv(const Sprite& sprite) {
    const Texture2D* texture = sprite.texture();
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0)
        return {};
    float w = static_cast<float>(texture->width());
    float h = static_cast<float>(texture->height());
    const Rect& r = sprite.rect();
    return {r.xMin() / w, 1 - r.yMin() / h, r.xMax() / w, 1 - r.yMax() / h};
}

std::vector<ImagePiece> ImagePieces(const Image& image, const Vector2& size) {
    const Sprite* sprite = image.sprite();
    UvRect uv = sprite != nullptr ? SpriteUv(*sprite) : UvRect{};
    switch (image.type()) {
        case Image::Type::Sliced:
            if (sprite != nullptr && sprite->rect().width > 0 && sprite->rect().height > 0)
                return Sliced(*sprite, size, uv);
            break;
        case Image::Type::Filled:
            return {Filled(image, size, uv)};
        case Image::Type::Simple:
            break;
    }
    return {{Rect(0, 0, size.x, size.y), uv}};
}

}  // namespace engine
