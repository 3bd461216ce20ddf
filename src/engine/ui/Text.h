#pragma once

#include "engine/assets/Font.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A text label, set in a font file (none: the renderer's default font).
class Text : public Cloneable<Text, Graphic> {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    Font* font() const { return m_font.get(); }
    void SetFont(Font* font) { m_font = font; }

private:
    friend void RegisterUiComponentTypes();
    std::string m_text;
    int m_fontSize = 14;
    Ref<Font> m_font;
};

}  // namespace engine
