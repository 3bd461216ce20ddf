#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A text label.
class Text : public Cloneable<Text, Graphic> {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }

private:
    friend void RegisterUiComponentTypes();
    std::string m_text;
    int m_fontSize = 14;
};

}  // namespace engine
