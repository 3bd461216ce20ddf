#pragma once

#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Serialization.h"
#include "engine/assets/Texture2D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A signed-distance-field font: glyph rectangles in an atlas texture, drawn with a material.
// Stored as JSON: {"sourceFont"?, "atlas", "material"?, "pointSize", "lineHeight",
//                  "glyphs": [{"unicode", "rect", "offset"?, "advance"}]}.
class SdfFont final : public Object {
public:
    struct Glyph {
        uint32_t unicode = 0;
        Rect rect;
        Vector2 offset;
        float advance = 0;
        static void Describe(RecordFields<Glyph>& fields);
    };
    struct Definition {
        Ref<Font> sourceFont;
        Ref<Texture2D> atlas;
        Ref<Material> material;
        float pointSize = 0;
        float lineHeight = 0;
        std::vector<Glyph> glyphs;
        static void Describe(RecordFields<Definition>& fields);
    };

    // Throws ContentError for a glyph listed twice.
    SdfFont(std::string name, Definition definition);

    Font* sourceFont() const { return m_definition.sourceFont.get(); }
    Texture2D* atlas() const { return m_definition.atlas.get(); }
    Material* material() const { return m_definition.material.get(); }
    float pointSize() const { return m_definition.pointSize; }
    float lineHeight() const { return m_definition.lineHeight; }
    int glyphCount() const { return static_cast<int>(m_definition.glyphs.size()); }
    const Glyph* GetGlyph(uint32_t unicode) const;

private:
    Definition m_definition;
};

}  // namespace engine
