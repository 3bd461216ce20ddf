#pragma once

#include "engine/math/Color.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Image;
class SdfTextUGUI;
class Text;

// Draws the current world into an SDL renderer: the scene's sprite renderers through the main
// camera (by sorting layer, then order, a sorting group's members together), then every
// screen-space canvas in sorting order (a canvas inside another at its own order). Within a
// canvas, objects are drawn in hierarchy order, parents under their children; canvas groups
// multiply the alpha of what is below them and a scroll view clips its contents to its rectangle.
class UiRenderer {
public:
    UiRenderer(SDL_Renderer* renderer, std::string defaultFontPath);

    // Clears to `background` and draws one frame (the caller presents it).
    void DrawFrame(const Color& background = Color::black());

    TextureCache& textures() { return m_textures; }
    TextCache& texts() { return m_texts; }

private:
    void DrawSceneSprites();
    // An object of a canvas with something to draw, as it is to be drawn.
    struct Item {
        int sortingOrder;
        GameObject* object;
        Placement placement;
        float alpha;
        std::optional<SDL_Rect> clip;
    };
    // Adds `object` and those below it to m_items, in hierarchy order.
    void Collect(GameObject& object, int sortingOrder, float alpha,
                 const std::optional<SDL_Rect>& clip);
    void DrawItem(const Item& item);
    void DrawImage(const Image& image, const Placement& placement, const Vector2& size,
                   float alpha);
    void DrawText(const Text& text, const Placement& placement, const Vector2& size, float alpha);
    void DrawSdfText(const SdfTextUGUI& text, const Placement& placement, const Vector2& size,
                     float alpha);

    SDL_Renderer* m_renderer;
    TextureCache m_textures;
    TextCache m_texts;
    QuadBatch m_batch;
    std::vector<Item> m_items;  // kept between frames for its capacity
    float m_height = 0;         // the target's height in pixels: screen y grows upwards, SDL's down
};

}  // namespace engine
