/*
 * Turns text into textures, opening a face once per font and pixel size and setting a line once
 * while it stays in use. A caller takes a face from FontFor, passes it to Measure, LineHeight and
 * LineFor, and calls EndFrame after drawing. LineFor marks a line as used; EndFrame destroys the
 * unmarked lines and clears the marks, so a line must be asked for again in the next frame to
 * survive.
 */
#include "engine/render/TextCache.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

namespace {

// Sizes beyond this are a mistake in the content; SDL_ttf would allocate glyphs of that size.
constexpr int kMaxPixelSize = 512;

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string defaultFontPath)
    : m_renderer(renderer), m_defaultFontPath(std::move(defaultFontPath)) {}

// The renderer and SDL_ttf must still be alive here, because the textures belong to the one and
// the faces to the other.
TextCache::~TextCache() {
    for (auto& [key, cached] : m_lines) {
        if (cached.line.texture != nullptr)
            SDL_DestroyTexture(cached.line.texture);
    }
    for (auto& [key, face] : m_faces) {
        if (face.font != nullptr)
            TTF_CloseFont(face.font);
    }
}

TTF_Font* TextCache::FontFor(Font* font, int pixelSize) {
    // Clamped before the key is made, so requests for 600 and 900 share the one face opened at
    // 512.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    std::pair key{font != nullptr ? font->GetInstanceID() : 0, pixelSize};
    auto it = m_faces.find(key);
    if (it != m_faces.end())
        return it->second.font;
    Face face{font, nullptr};
    if (font != nullptr) {
        // The face reads the asset's bytes while open; EndFrame closes it once the asset is gone,
        // and a later font never has the same id.
        SDL_RWops* data =
            SDL_RWFromConstMem(font->data().data(), static_cast<int>(font->data().size()));
        // The argument 1 hands the stream to SDL_ttf, which closes it along with the font.
        face.font = data != nullptr ? TTF_OpenFontRW(data, 1, pixelSize) : nullptr;
    } else {
        face.font = TTF_OpenFont(m_defaultFontPath.c_str(), pixelSize);
    }
    if (face.font == nullptr) {
        Log::Error("Font {} could not be opened: {}",
                   font != nullptr ? font->name() : m_defaultFontPath, TTF_GetError());
    }
    // A face that failed to open is stored as null too, so later requests find it and neither
    // retry nor log again.
    return m_faces.emplace(key, std::move(face)).first->second.font;
}

float TextCache::Measure(TTF_Font* font, std::string_view text) {
    int width = 0;
    int height = 0;
    // The view need not end in a zero byte, which SDL_ttf requires, hence the copy.
    if (font == nullptr || text.empty() ||
        TTF_SizeUTF8(font, std::string(text).c_str(), &width, &height) != 0)
        return 0.0f;
    return static_cast<float>(width);
}

int TextCache::LineHeight(TTF_Font* font) {
    return font != nullptr ? TTF_FontLineSkip(font) : 0;
}

const TextCache::Line& TextCache::LineFor(TTF_Font* font, std::string_view text) {
    auto it = m_lines.find(std::pair{font, text});
    if (it != m_lines.end()) {
        it->second.used = true;
        return it->second.line;
    }
    Line line;
    if (font != nullptr && !text.empty()) {
        std::string copy(text);
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, copy.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface != nullptr) {
            line.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            line.width = surface->w;
            line.height = surface->h;
            SDL_FreeSurface(surface);
        }
        if (line.texture != nullptr)
            SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    }
    // Empty and failed lines are cached as well, with a null texture. The returned reference stays
    // valid while other lines are added, since map nodes do not move, but only until the line is
    // dropped.
    return m_lines.emplace(std::pair{font, std::string(text)}, CachedLine{line, true})
        .first->second.line;
}

void TextCache::EndFrame() {
    // Faces of fonts that are gone go first, with every line set in them.
    for (auto face = m_faces.begin(); face != m_faces.end();) {
        // The default font has id 0 and no asset, so without the first test its null reference
        // would look like a font that is gone.
        if (face->first.first == 0 || face->second.asset) {
            ++face;
            continue;
        }
        // Lines are keyed by the face's address. They must go before the face closes, or a face
        // opened later at the same address could match them.
        for (auto& [key, cached] : m_lines) {
            if (key.first == face->second.font)
                cached.used = false;
        }
        DropUnused();
        if (face->second.font != nullptr)
            TTF_CloseFont(face->second.font);
        face = m_faces.erase(face);
    }
    DropUnused();
    for (auto& [key, cached] : m_lines)
        cached.used = false;
}

void TextCache::DropUnused() {
    for (auto line = m_lines.begin(); line != m_lines.end();) {
        if (line->second.used) {
            ++line;
            continue;
        }
        if (line->second.line.texture != nullptr)
            SDL_DestroyTexture(line->second.line.texture);
        line = m_lines.erase(line);
    }
}

}  // namespace engine
