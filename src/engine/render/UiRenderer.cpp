/*
 * Turns the live scene into textured quads on one SDL target. DrawFrame clears the target, queues
 * the sprites through the main camera, then flattens the canvases into a list of items, sorts it
 * and draws it. Each rectangle becomes a Placement, an origin and two axes in target pixels, so
 * that images and text are laid out in the rectangle's own units and mapped when they are added to
 * the batch. The y flip reads m_height, which therefore has to be set before anything is placed.
 */
#include "engine/render/UiRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageGeometry.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SdfTextUGUI.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {

namespace {

// How far a space moves the pen in a font that has no glyph for it, as a share of its point
// size.
constexpr float kSdfSpace = 0.25f;

// Where an SDF line's baseline sits below its top, as a share of the font's point size: the
// ascent of common faces.
constexpr float kSdfAscent = 0.8f;

// Screen points count y up from the bottom and SDL down from the top: at height 600, y 100 becomes
// 500. The depth is dropped.
Vector2 ToTarget(const Vector3& point, float height) {
    return {point.x, height - point.y};
}

// The map of a RectTransform's rectangle onto the target, or nothing for a collapsed one.
std::optional<Placement> PlaceRect(const RectTransform& rect, float height) {
    const Rect& r = rect.rect();
    // The axes below are divided by these sizes.
    if (r.width <= 0 || r.height <= 0)
        return std::nullopt;
    auto corners = rect.GetWorldCorners();  // bottom left, top left, top right, bottom right
    Vector2 bl = ToTarget(corners[0], height);
    Vector2 tl = ToTarget(corners[1], height);
    Vector2 br = ToTarget(corners[3], height);
    // Each axis is the step in pixels for one unit of the rectangle: 200 units covering 100 pixels
    // give an axisX of length 0.5. The axes also carry any rotation.
    return Placement{bl, (br - bl) / r.width, (tl - bl) / r.height};
}

// No clip means no limit, so the area stands alone. Areas that do not meet give an empty rectangle
// and not nullopt, which would lift the clip altogether.
std::optional<SDL_Rect> Intersect(const std::optional<SDL_Rect>& clip, const SDL_Rect& area) {
    if (!clip)
        return area;
    SDL_Rect both{};
    if (!SDL_IntersectRect(&*clip, &area, &both))
        return SDL_Rect{0, 0, 0, 0};
    return both;
}

// The pixels a placed rectangle covers, as the clip of what lies inside it.
SDL_Rect Bounds(const Placement& placement, const Vector2& size) {
    float xs[4], ys[4];
    Vector2 points[4] = {placement.At(0, 0), placement.At(size.x, 0), placement.At(0, size.y),
                         placement.At(size.x, size.y)};
    // A rotated rectangle can have its extremes at any corner, so all four are looked at.
    for (int i = 0; i < 4; ++i) {
        xs[i] = points[i].x;
        ys[i] = points[i].y;
    }
    int x0 = static_cast<int>(std::lround(*std::min_element(xs, xs + 4)));
    int y0 = static_cast<int>(std::lround(*std::min_element(ys, ys + 4)));
    int x1 = static_cast<int>(std::lround(*std::max_element(xs, xs + 4)));
    int y1 = static_cast<int>(std::lround(*std::max_element(ys, ys + 4)));
    // The edges are rounded first and the size is their difference: edges at 10.4 and 20.6 give x
    // 10 and width 11.
    return {x0, y0, x1 - x0, y1 - y0};
}

// The nearest enabled sorting group on the object or above it.
const SortingGroup* GroupOf(const GameObject& object) {
    for (const Transform* t = object.transform(); t != nullptr; t = t->parent()) {
        auto* group = t->gameObject()->GetComponent<SortingGroup>();
        // A disabled group is passed over and the search goes on upwards, so one further out can
        // still apply.
        if (group != nullptr && group->isActiveAndEnabled())
            return group;
    }
    return nullptr;
}

// Works on a copy, so the component keeps its own colour.
Color Faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

}  // namespace

// The caches and the batch share one renderer, as an SDL texture can be drawn only by the renderer
// that made it.
UiRenderer::UiRenderer(SDL_Renderer* renderer, std::string defaultFontPath)
    : m_renderer(renderer),
      m_textures(renderer),
      m_texts(renderer, std::move(defaultFontPath)),
      m_batch(renderer) {}

void UiRenderer::DrawFrame(const Color& background) {
    // Done before this frame queues its first quad, so nothing queued can lose its texture to it.
    m_textures.ReleaseUnreferenced();
    m_height = static_cast<float>(Screen::height());
    Color32 clear(background);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderClear(m_renderer);
    // Untextured quads (a plain coloured image) blend like textured ones.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_batch.SetClip(std::nullopt);
    DrawSceneSprites();
    // A canvas inside another one draws what lies below it at its own sorting order, among all
    // the others, as the event system orders its hits; equal orders keep hierarchy order.
    m_items.clear();
    // Each root starts at full alpha with no clip; Collect narrows both on the way down.
    for (Canvas* canvas : Canvas::ActiveRootCanvases())
        Collect(*canvas->gameObject(), canvas->sortingOrder(), 1.0f, std::nullopt);
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item& a, const Item& b) { return a.sortingOrder < b.sortingOrder; });
    for (const Item& item : m_items)
        DrawItem(item);
    m_batch.SetClip(std::nullopt);
    // Quads still queued may use the text cache's textures, so they go out before the cache is
    // told that the frame is over.
    m_batch.Flush();
    m_texts.EndFrame();
}

void UiRenderer::DrawSceneSprites() {
    Camera* camera = Camera::main();
    if (camera == nullptr)
        return;
    struct Item {
        // Compared left to right: the group's layer and order, the sprite's own layer and order,
        // then its place in the list, which settles ties.
        std::tuple<int, int, int, int, size_t> key;
        SpriteRenderer* renderer;
    };
    std::vector<Item> items;
    for (SpriteRenderer* renderer : Object::FindObjectsOfTypeAll<SpriteRenderer>()) {
        if (!renderer->enabled() || !renderer->gameObject()->activeInHierarchy() ||
            renderer->sprite() == nullptr)
            continue;
        int layer = SortingLayer::GetLayerValueFromID(renderer->sortingLayerID());
        int order = renderer->sortingOrder();
        // A sorting group's members are one item at the group's place; inside it, their own.
        if (const SortingGroup* group = GroupOf(*renderer->gameObject())) {
            // With a group at order 2, members of orders 9 and 0 both come after a lone sprite of
            // order 1 and before one of order 3 on the group's layer. Only the nearest group
            // counts.
            items.push_back({{SortingLayer::GetLayerValueFromID(group->sortingLayerID()),
                              group->sortingOrder(), layer, order, items.size()},
                             renderer});
        } else {
            // A sprite in no group repeats its own pair, so that its key compares with those of
            // groups.
            items.push_back({{layer, order, layer, order, items.size()}, renderer});
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.key < b.key; });
    for (const Item& item : items) {
        const SpriteRenderer& renderer = *item.renderer;
        const Sprite& sprite = *renderer.sprite();
        const Transform& transform = *renderer.transform();
        auto screen = [&](float x, float y) {
            return ToTarget(camera->WorldToScreenPoint(transform.TransformPoint({x, y, 0})),
                            m_height);
        };
        // Three points fix the map: where the local origin lands, and how far one unit along x and
        // along y moves on the target.
        Vector2 origin = screen(0, 0);
        Placement placement{origin, screen(1, 0) - origin, screen(0, 1) - origin};
        float ppu = std::max(sprite.pixelsPerUnit(), 1e-3f);
        Vector2 size{sprite.rect().width / ppu, sprite.rect().height / ppu};
        // The pivot is the local origin: 200 by 100 pixels at 100 per unit is 2 by 1 units, and a
        // pivot of (0.5, 0.5) puts the corner at (-1, -0.5).
        Rect local(-sprite.pivot().x * size.x, -sprite.pivot().y * size.y, size.x, size.y);
        UvRect uv = SpriteUv(sprite);
        // Flipping swaps texture coordinates only, so the quad stays where it is and the picture
        // turns inside it.
        if (renderer.flipX())
            std::swap(uv.u0, uv.u1);
        if (renderer.flipY())
            std::swap(uv.v0, uv.v1);
        SDL_Texture* texture =
            sprite.texture() != nullptr ? m_textures.Get(*sprite.texture()) : nullptr;
        m_batch.Add(texture, placement, local, uv, renderer.color());
    }
}

// Goes depth first and adds an object before its children, so children are drawn over it. Order,
// alpha and clip travel as arguments, so siblings do not affect each other.
void UiRenderer::Collect(GameObject& object, int sortingOrder, float alpha,
                         const std::optional<SDL_Rect>& clip) {
    if (!object.activeInHierarchy())
        return;
    // The group fades its own object too; 0.5 inside 0.5 leaves 0.25.
    if (auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->enabled())
        alpha *= group->alpha();
    // Zero stays zero through further groups, so the whole branch is left out.
    if (alpha <= 0)
        return;
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isActiveAndEnabled())
        sortingOrder = canvas->sortingOrder();
    auto* rect = dynamic_cast<RectTransform*>(object.transform());
    // An object with no rectangle, or a collapsed one, adds no item and clips nothing, but its
    // children are still visited.
    std::optional<Placement> placement = rect ? PlaceRect(*rect, m_height) : std::nullopt;
    std::optional<SDL_Rect> inner = clip;
    if (placement) {
        // The item takes the clip from above, not the inner one: a scroll view's own image is not
        // cut by its own rectangle.
        m_items.push_back({sortingOrder, &object, *placement, alpha, clip});
        if (auto* scroll = object.GetComponent<ScrollRect>(); scroll && scroll->enabled())
            inner = Intersect(clip, Bounds(*placement, rect->rect().size()));
    }
    if (inner && (inner->w <= 0 || inner->h <= 0))
        return;
    Transform* transform = object.transform();
    for (int i = 0; i < transform->childCount(); ++i)
        Collect(*transform->GetChild(i)->gameObject(), sortingOrder, alpha, inner);
}

void UiRenderer::DrawItem(const Item& item) {
    // The cast holds because Collect adds only objects whose transform is a RectTransform.
    Vector2 size = static_cast<RectTransform*>(item.object->transform())->rect().size();
    m_batch.SetClip(item.clip);
    for (Component* component : item.object->GetComponents<Component>()) {
        if (auto* image = dynamic_cast<Image*>(component); image && image->enabled())
            DrawImage(*image, item.placement, size, item.alpha);
        else if (auto* text = dynamic_cast<Text*>(component); text && text->enabled())
            DrawText(*text, item.placement, size, item.alpha);
        else if (auto* sdf = dynamic_cast<SdfTextUGUI*>(component); sdf && sdf->enabled())
            DrawSdfText(*sdf, item.placement, size, item.alpha);
    }
}

void UiRenderer::DrawImage(const Image& image, const Placement& placement, const Vector2& size,
                           float alpha) {
    const Sprite* sprite = image.sprite();
    // Without a sprite or its texture the pieces are drawn as plain coloured quads.
    SDL_Texture* texture = sprite != nullptr && sprite->texture() != nullptr
                               ? m_textures.Get(*sprite->texture())
                               : nullptr;
    Color color = Faded(image.color(), alpha);
    for (const ImagePiece& piece : ImagePieces(image, size))
        m_batch.Add(texture, placement, piece.local, piece.uv, color);
}

void UiRenderer::DrawText(const Text& text, const Placement& placement, const Vector2& size,
                          float alpha) {
    if (text.text().empty())
        return;
    float scaleX = placement.axisX.magnitude();
    float scaleY = placement.verticalScale();
    if (scaleX <= 0 || scaleY <= 0)
        return;
    // The font is opened at its size on the target: size 20 at a vertical scale of 1.5 asks for
    // 30. Measuring and aligning are then done in pixels, and the results divided by the scales
    // for the batch.
    TTF_Font* font =
        m_texts.FontFor(text.font(), static_cast<int>(std::lround(text.fontSize() * scaleY)));
    if (font == nullptr)
        return;
    float width = size.x * scaleX;
    auto lines = WrapLines(text.text(), width,
                           [&](std::string_view piece) { return m_texts.Measure(font, piece); });
    float lineHeight = static_cast<float>(m_texts.LineHeight(font));
    float top = AlignedOffset(lineHeight * static_cast<float>(lines.size()), size.y * scaleY,
                              AnchorRow(text.alignment()));
    Color color = Faded(text.color(), alpha);
    for (const std::string& content : lines) {
        const TextCache::Line& line = m_texts.LineFor(font, content);
        // A line with no texture draws nothing but still takes up its height.
        if (line.texture != nullptr) {
            float left = AlignedOffset(static_cast<float>(line.width), width,
                                       AnchorColumn(text.alignment()));
            float h = static_cast<float>(line.height) / scaleY;
            // top counts pixels down from the upper edge, local y counts units up from the lower
            // one. In a rectangle 100 high at scale 2, a 30 pixel line at top 40 gets h 15 and y
            // 100 - 20 - 15 = 65.
            Rect local(left / scaleX, size.y - top / scaleY - h,
                       static_cast<float>(line.width) / scaleX, h);
            m_batch.Add(line.texture, placement, local, UvRect{}, color);
        }
        top += lineHeight;
    }
}

void UiRenderer::DrawSdfText(const SdfTextUGUI& text, const Placement& placement,
                             const Vector2& size, float alpha) {
    const SdfFont* font = text.font();
    if (font == nullptr || font->atlas() == nullptr || font->pointSize() <= 0 ||
        text.text().empty())
        return;
    Texture2D& atlas = *font->atlas();
    SDL_Texture* texture = m_textures.GetThresholded(atlas);
    if (texture == nullptr)
        return;
    // Unlike DrawText, this stays in the rectangle's units throughout, and the placement does the
    // scaling.
    float scale = text.fontSize() / font->pointSize();  // units per font unit
    // A missing space is a quarter of the text size wide, 5 units at size 20; other missing
    // characters take no room.
    auto advanceOf = [&](uint32_t c, const SdfFont::Glyph* glyph) {
        return glyph != nullptr ? glyph->advance * scale
               : c == ' '       ? kSdfSpace * font->pointSize() * scale
                                : 0.0f;
    };
    // Wrapping measures with the same advances that move the pen below, so a line is as wide as it
    // was measured.
    auto advance = [&](std::string_view piece) {
        float width = 0;
        for (size_t at = 0; at < piece.size();) {
            uint32_t c = NextCodePoint(piece, at);
            width += advanceOf(c, font->GetGlyph(c));
        }
        return width;
    };
    Color color = Faded(text.color(), alpha);
    float w = static_cast<float>(atlas.width());
    float h = static_cast<float>(atlas.height());
    float lineTop = size.y;
    for (const std::string& line : WrapLines(text.text(), size.x, advance)) {
        float pen = 0;
        // At size 20 in a rectangle 100 high, the first baseline is at 100 - 16 = 84.
        float baseline = lineTop - kSdfAscent * font->pointSize() * scale;
        for (size_t at = 0; at < line.size();) {
            uint32_t c = NextCodePoint(line, at);
            const SdfFont::Glyph* glyph = font->GetGlyph(c);
            if (glyph == nullptr) {
                pen += advanceOf(c, glyph);
                continue;
            }
            const Rect& r = glyph->rect;
            Rect local(pen + glyph->offset.x * scale, baseline + glyph->offset.y * scale,
                       r.width * scale, r.height * scale);
            // Glyph rectangles count y from the atlas's bottom and v runs from its top: in an
            // atlas 512 high, yMin 128 becomes 0.75.
            m_batch.Add(texture, placement, local,
                        {r.xMin() / w, 1 - r.yMin() / h, r.xMax() / w, 1 - r.yMax() / h}, color);
            pen += glyph->advance * scale;
        }
        lineTop -= font->lineHeight() * scale;
    }
}

}  // namespace engine
