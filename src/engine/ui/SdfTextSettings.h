#pragma once

#include "engine/assets/Material.h"
#include "engine/assets/SdfFont.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {

// What the two signed-distance-field text components share: the string, the font it is set in,
// the material that draws it and its size. A text without a material of its own draws with its
// font's, so a label switched to another language's font looks right without a second setting.
class SdfTextSettings {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    SdfFont* font() const { return m_font.get(); }
    void SetFont(SdfFont* font) { m_font = font; }
    // The material the text is drawn with: its own, else its font's (null with neither).
    Material* fontSharedMaterial() const;
    void SetFontSharedMaterial(Material* material) { m_fontMaterial = material; }
    float fontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }

protected:
    SdfTextSettings() = default;
    SdfTextSettings(const SdfTextSettings&) = default;
    ~SdfTextSettings() = default;

private:
    std::string m_text;
    Ref<SdfFont> m_font;
    Ref<Material> m_fontMaterial;
    float m_fontSize = 36.0f;
};

}  // namespace engine
