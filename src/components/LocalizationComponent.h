#pragma once

#include "components/LocalizationConfig.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/SdfTextUGUI.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

// Sits on a label and, when it awakes, gives it its text from the scripts by key and the
// current language's font (and, for a signed-distance-field text, the material of its kind).
// One label is localized: the plain text if set, else the UI SDF text, else the scene's.
class LocalizationComponent : public engine::Cloneable<LocalizationComponent, engine::Behaviour> {
public:
    // Configured in the template.
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::SdfTextUGUI> m_sdfText;
    engine::Ref<engine::SdfText> m_sdfMeshText;
    SdfMaterialType m_sdfMaterialType = SdfMaterialType::Title;
    bool m_localizeFont = true;
    std::string m_key;
    std::vector<std::string> m_params;

    void RemapReferences(const engine::ReferenceRemap& remap) override;

protected:
    void Awake() override;

private:
    void LocalizeText();
    void LocalizeFont();
};
