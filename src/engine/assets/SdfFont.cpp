#include "engine/assets/SdfFont.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

void SdfFont::Glyph::Describe(RecordFields<Glyph>& fields) {
    fields.Field("unicode", &Glyph::unicode)
        .Field("rect", &Glyph::rect)
        .Field("offset", &Glyph::offset)
        .Field("advance", &Glyph::advance);
}

void SdfFont::Definition::Describe(RecordFields<Definition>& fields) {
    fields.Field("sourceFont", &Definition::sourceFont)
        .Field("atlas", &Definition::atlas)
        .Field("material", &Definition::material)
        .Field("pointSize", &Definition::pointSize)
        .Field("lineHeight", &Definition::lineHeight)
        .Field("glyphs", &Definition::glyphs);
}

SdfFont::SdfFont(std::string name, Definition definition)
    : Object(std::move(name)), m_definition(std::move(definition)) {
    auto& glyphs = m_definition.glyphs;
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.unicode < b.unicode; });
    for (size_t i = 1; i < glyphs.size(); ++i) {
        if (glyphs[i].unicode == glyphs[i - 1].unicode)
            throw ContentError(fmt::format("glyph U+{:04X} is listed twice", glyphs[i].unicode));
    }
}

const SdfFont::Glyph* SdfFont::GetGlyph(uint32_t unicode) const {
    const auto& glyphs = m_definition.glyphs;
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), unicode,
                               [](const Glyph& g, uint32_t u) { return g.unicode < u; });
    return it != glyphs.end() && it->unicode == unicode ? &*it : nullptr;
}

}  // namespace engine
