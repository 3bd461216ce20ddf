#include "engine/ui/SdfTextSettings.h"

namespace engine {

Material* SdfTextSettings::fontSharedMaterial() const {
    if (Material* own = m_fontMaterial.get())
        return own;
    SdfFont* font = m_font.get();
    return font != nullptr ? font->material() : nullptr;
}

}  // namespace engine
