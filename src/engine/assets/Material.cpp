#include "engine/assets/Material.h"

namespace engine {

void Material::FloatProperty::Describe(RecordFields<FloatProperty>& fields) {
    fields.Field("name", &FloatProperty::name).Field("value", &FloatProperty::value);
}

void Material::Definition::Describe(RecordFields<Definition>& fields) {
    fields.Field("shader", &Definition::shader)
        .Field("color", &Definition::color)
        .Field("mainTexture", &Definition::mainTexture)
        .Field("floats", &Definition::floats);
}

bool Material::HasFloat(std::string_view name) const {
    for (const auto& property : m_definition.floats) {
        if (property.name == name)
            return true;
    }
    return false;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    for (const auto& property : m_definition.floats) {
        if (property.name == name)
            return property.value;
    }
    return fallback;
}

}  // namespace engine
