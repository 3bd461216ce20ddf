#pragma once

#include "engine/assets/Serialization.h"
#include "engine/assets/Texture2D.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How something is drawn: a shader by name, a colour, a main texture and named numbers.
// Stored as JSON: {"shader", "color"?, "mainTexture"?, "floats"?: [{"name", "value"}]}.
class Material final : public Object {
public:
    struct FloatProperty {
        std::string name;
        float value = 0;
        static void Describe(RecordFields<FloatProperty>& fields);
    };
    struct Definition {
        std::string shader;
        Color color = Color::white();
        Ref<Texture2D> mainTexture;
        std::vector<FloatProperty> floats;
        static void Describe(RecordFields<Definition>& fields);
    };

    Material(std::string name, Definition definition)
        : Object(std::move(name)), m_definition(std::move(definition)) {}

    const std::string& shader() const { return m_definition.shader; }
    const Color& color() const { return m_definition.color; }
    Texture2D* mainTexture() const { return m_definition.mainTexture.get(); }
    bool HasFloat(std::string_view name) const;
    float GetFloat(std::string_view name, float fallback = 0) const;

private:
    Definition m_definition;
};

}  // namespace engine
