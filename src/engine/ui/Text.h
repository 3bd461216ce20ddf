#pragma once

#include "engine/assets/Font.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

#include <string>

namespace engine {

// A text label, wrapped to the width of its rectangle and placed in it by its alignment. A
// label without a font of its own is set in the player's default font.
class Text : public Cloneable<Text, Graphic> {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    Font* font() const { return m_font.get(); }
    void SetFont(Font* font) { m_font = font; }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }

private:
    friend void RegisterUiComponentTypes();
    std::string m_text;
    int m_fontSize = 14;
    Ref<Font> m_font;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
};

}  // namespace engine
