// One frame of a window of 500 images and 50 texts drawn by the UI renderer (walking the
// canvas, placing every image and text, batching by texture) against the same quads and the
// same pre-rendered text textures drawn by direct SDL_RenderGeometry calls, on the same
// software renderer of the same size. Both sides clear first and flush at the end, so each
// sample is a whole frame's work.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/Ratio.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kImages = 500;
constexpr int kTexts = 50;
constexpr int kFontSize = 20;

// Where image i and text i go, in screen pixels from the bottom left.
engine::Rect ImageRect(int i) {
    return {10.0f + static_cast<float>(i % 25) * 28, 400.0f + static_cast<float>(i / 25) * 28, 24,
            24};
}
engine::Rect TextRect(int i) {
    return {10.0f + static_cast<float>(i % 2) * 350, 10.0f + static_cast<float>(i / 2) * 15, 340,
            30};
}
std::string TextOf(int i) {
    return (i % 2 ? "金币 " : "Score ") + std::to_string(1000 + i * 37);
}
engine::Color TintOf(int i) {
    return {0.5f + static_cast<float>(i % 5) * 0.1f, 1.0f, 0.7f, 0.9f};
}

// A 64 x 64 atlas of four 32 x 32 sprites.
std::unique_ptr<engine::Texture2D> Atlas() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4),
                                     static_cast<uint8_t>((x + y) * 2), 255});
        }
    }
    return std::make_unique<engine::Texture2D>("atlas", 64, 64, std::move(rgba));
}

std::string FontPath() {
    return engine::Settings::Instance().GetString("render.fontPath");
}

std::unique_ptr<engine::RenderTarget> Target() {
    std::string error;
    auto target = engine::RenderTarget::Headless(kWidth, kHeight, error);
    if (!target) {
        std::fprintf(stderr, "render_ui: %s\n", error.c_str());
        std::exit(1);
    }
    return target;
}

engine::GameObject* Placed(const std::string& name, engine::Transform* parent,
                           const engine::Rect& rect) {
    auto* object =
        engine::GameObject::Create(name, parent, std::make_unique<engine::RectTransform>());
    auto* transform = static_cast<engine::RectTransform*>(object->transform());
    transform->SetAnchorMin({0, 0});
    transform->SetAnchorMax({0, 0});
    transform->SetPivot({0, 0});
    transform->SetSizeDelta(rect.size());
    transform->SetAnchoredPosition(rect.position());
    return object;
}

void BM_UiRenderer(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::World::Config config;
    config.screenWidth = kWidth;
    config.screenHeight = kHeight;
    engine::World world(config);
    auto target = Target();
    auto atlas = Atlas();
    std::vector<std::unique_ptr<engine::Sprite>> sprites;
    for (int i = 0; i < 4; ++i) {
        sprites.push_back(std::make_unique<engine::Sprite>(
            "s", atlas.get(),
            engine::Rect(static_cast<float>(i % 2) * 32, static_cast<float>(i / 2) * 32, 32, 32)));
    }
    auto* canvas =
        engine::GameObject::Create("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas->AddComponent<engine::Canvas>();
    for (int i = 0; i < kImages; ++i) {
        auto* image =
            Placed("image", canvas->transform(), ImageRect(i))->AddComponent<engine::Image>();
        image->SetSprite(sprites[i % 4].get());
        image->SetColor(TintOf(i));
    }
    for (int i = 0; i < kTexts; ++i) {
        auto* text = Placed("text", canvas->transform(), TextRect(i))->AddComponent<engine::Text>();
        text->SetText(TextOf(i));
        text->SetFontSize(kFontSize);
    }
    engine::PlayerLoop::Step(0.02);
    engine::UiRenderer renderer(target->renderer(), FontPath());
    renderer.DrawFrame();  // uploads and text textures are made once, before measuring
    for (auto _ : state) {
        renderer.DrawFrame();
        SDL_RenderFlush(target->renderer());
    }
}
BENCHMARK(BM_UiRenderer)->Unit(benchmark::kMicrosecond);

SDL_Vertex Vertex(float x, float y, SDL_Color color, float u, float v) {
    return {{x, static_cast<float>(kHeight) - y}, color, {u, v}};
}

// Appends the quad of `rect` (screen pixels from the bottom left) with the texture coordinates
// (u0, v0) at its bottom left and (u1, v1) at its top right.
void Quad(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, const engine::Rect& rect,
          SDL_Color color, float u0, float v0, float u1, float v1) {
    int first = static_cast<int>(vertices.size());
    vertices.push_back(Vertex(rect.xMin(), rect.yMin(), color, u0, v0));
    vertices.push_back(Vertex(rect.xMax(), rect.yMin(), color, u1, v0));
    vertices.push_back(Vertex(rect.xMax(), rect.yMax(), color, u1, v1));
    vertices.push_back(Vertex(rect.xMin(), rect.yMax(), color, u0, v1));
    for (int i : {0, 1, 2, 0, 2, 3})
        indices.push_back(first + i);
}

void BM_DirectGeometry(benchmark::State& state) {
    auto target = Target();
    SDL_Renderer* sdl = target->renderer();
    auto atlas = Atlas();
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(texture, nullptr, atlas->pixels().data(), 64 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (int i = 0; i < kImages; ++i) {
        engine::Color32 c(TintOf(i));
        float u0 = static_cast<float>(i % 4 % 2) * 0.5f;
        float v1 = 1.0f - static_cast<float>(i % 4 / 2) * 0.5f - 0.5f;
        Quad(vertices, indices, ImageRect(i), {c.r, c.g, c.b, c.a}, u0, v1 + 0.5f, u0 + 0.5f, v1);
    }
    // The texts, each set once into a texture of its own and drawn as one quad.
    TTF_Font* font = TTF_OpenFont(FontPath().c_str(), kFontSize);
    struct Line {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Line> lines;
    for (int i = 0; i < kTexts; ++i) {
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, TextOf(i).c_str(), SDL_Color{255, 255, 255, 255});
        Line line{SDL_CreateTextureFromSurface(sdl, surface), {}, {}};
        SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
        engine::Rect r = TextRect(i);
        Quad(line.vertices, line.indices,
             {r.x, r.yMax() - static_cast<float>(surface->h), static_cast<float>(surface->w),
              static_cast<float>(surface->h)},
             {255, 255, 255, 255}, 0, 1, 1, 0);
        SDL_FreeSurface(surface);
        lines.push_back(std::move(line));
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        for (const Line& line : lines) {
            SDL_RenderGeometry(sdl, line.texture, line.vertices.data(),
                               static_cast<int>(line.vertices.size()), line.indices.data(),
                               static_cast<int>(line.indices.size()));
        }
        SDL_RenderFlush(sdl);
    }
    for (Line& line : lines)
        SDL_DestroyTexture(line.texture);
    TTF_CloseFont(font);
    SDL_DestroyTexture(texture);
}
BENCHMARK(BM_DirectGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(argc, argv,
                                 {{"render_ui_frame", "BM_UiRenderer", "BM_DirectGeometry"}});
}
