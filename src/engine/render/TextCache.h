#pragma once

#include "engine/assets/Font.h"
#include "engine/core/Ref.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Text set by SDL_ttf: the open fonts by face and pixel size, and one texture per line drawn,
// in white (the vertex colour tints it). A line's texture lives while it is drawn: lines not
// drawn in a frame are dropped at its end, so a changing counter does not pile up textures.
class TextCache {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    // `defaultFontPath`: the font of texts without one of their own (one with Chinese glyphs).
    TextCache(SDL_Renderer* renderer, std::string defaultFontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `font` null: the default font. Null when the face cannot be opened (reported once).
    TTF_Font* FontFor(Font* font, int pixelSize);
    float Measure(TTF_Font* font, std::string_view text);
    int LineHeight(TTF_Font* font);
    // Null texture for an empty line or one that cannot be set.
    const Line& LineFor(TTF_Font* font, std::string_view text);

    // Drops the lines not drawn since the last call, and the faces of fonts that are gone.
    void EndFrame();
    size_t lineCount() const { return m_lines.size(); }

private:
    struct Face {
        Ref<Font> asset;  // null for the default font
        TTF_Font* font = nullptr;
    };
    struct CachedLine {
        Line line;
        bool used = true;
    };

    // Destroys the lines not marked used.
    void DropUnused();

    SDL_Renderer* m_renderer;
    std::string m_defaultFontPath;
    // By font instance id (0: the default font) and size.
    std::map<std::pair<int, int>, Face> m_faces;
    // Looked up by a view of the text, so a line drawn again costs no copy.
    struct LineOrder {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::tuple(a.first, std::string_view(a.second)) <
                   std::tuple(b.first, std::string_view(b.second));
        }
    };
    std::map<std::pair<TTF_Font*, std::string>, CachedLine, LineOrder> m_lines;
};

}  // namespace engine
