#include "engine/ui/UiComponentTypes.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiComponentTypes() {
    ComponentTypes::Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::m_sortingOrder);
    ComponentTypes::Register<Text>("Text")
        .Field("text", &Text::m_text)
        .Field("fontSize", &Text::m_fontSize)
        .Setter<Color>("color", [](Text& text, const Color& color) { text.SetColor(color); });
    ComponentTypes::Register<Image>("Image")
        .Field("sprite", &Image::m_sprite)
        .Setter<Color>("color", [](Image& image, const Color& color) { image.SetColor(color); });
}

}  // namespace engine
