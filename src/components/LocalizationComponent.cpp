#include "components/LocalizationComponent.h"

#include "components/LocalizationModel.h"
#include "components/LuaHost.h"

void LocalizationComponent::Awake() {
    LocalizeText();
    if (m_localizeFont)
        LocalizeFont();
}

void LocalizationComponent::LocalizeText() {
    if (m_key.empty())
        return;
    // The host answers the key itself until the scripts run, so a label of the start-up
    // screen shows its key rather than nothing; without a host it does the same.
    LuaHost* host = LuaHost::Instance();
    std::string text =
        host != nullptr ? host->GetLocalizedText(m_key, LuaHost::TextList(m_params)) : m_key;
    if (engine::Text* label = m_text.get())
        label->SetText(std::move(text));
    else if (engine::SdfTextUGUI* sdf = m_sdfText.get())
        sdf->SetText(std::move(text));
    else if (engine::SdfText* mesh = m_sdfMeshText.get())
        mesh->SetText(std::move(text));
}

void LocalizationComponent::LocalizeFont() {
    // Without the model, or for a language without a font of this kind, a label keeps its own
    // rather than losing it.
    LocalizationModel* model = LocalizationModel::Instance.get();
    if (engine::Text* label = m_text.get()) {
        if (model != nullptr && model->font() != nullptr)
            label->SetFont(model->font());
        return;
    }
    engine::SdfTextSettings* sdf = m_sdfText.get();
    if (sdf == nullptr)
        sdf = m_sdfMeshText.get();
    if (sdf == nullptr || model == nullptr)
        return;
    if (model->sdfFont() != nullptr)
        sdf->SetFont(model->sdfFont());
    if (engine::Material* material = model->GetSdfMaterial(m_sdfMaterialType))
        sdf->SetFontSharedMaterial(material);
}

void LocalizationComponent::RemapReferences(const engine::ReferenceRemap& remap) {
    remap.Remap(m_text);
    remap.Remap(m_sdfText);
    remap.Remap(m_sdfMeshText);
}
