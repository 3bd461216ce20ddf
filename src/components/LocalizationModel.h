#pragma once

#include "components/Language.h"
#include "components/LocalizationConfig.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

#include <string>
#include <vector>

// The scene's knowledge of the player's language: read from the preference "LanguageKey" when
// it awakes, kept there when it changes, with that language's fonts and materials from the
// configuration table. It registers itself as the instance and survives scene loads. Labels
// read it once, when they are created, so a change shows on labels made after it.
class LocalizationModel
    : public engine::Cloneable<LocalizationModel,
                               engine::SingletonInSceneDontDestroy<LocalizationModel>> {
public:
    static constexpr const char* LANGUAGE_KEY = "LanguageKey";

    // Set in the scene.
    engine::Ref<LocalizationConfig> m_localizationConfig;

    Language GetCurLanguage() const { return m_curLanguage; }
    static Language GetDefaultLanguage() { return Language::ZH_CN; }
    std::vector<Language> GetLanguageOptions() const;
    // The text tables of the language in use; none without an entry.
    std::vector<ResConfig> GetTextFiles() const;
    // The material of the first of the language's materials of this kind; null when none.
    engine::Material* GetSdfMaterial(SdfMaterialType type) const;

    // Makes `language` current and stores its name; labels already shown keep theirs.
    void ChangeLanguage(Language language);
    void ChangeLanguageWithString(const std::string& language);
    // The language `str` names (its name or decimal value); ZH_CN for anything else.
    static Language FromString(const std::string& str);
    // "lang_" and the name in lower case without "_" ("lang_zhtw"); "lang_en" for EN_US.
    static std::string GetLanguageDescKey(Language language);

    void InitLanguage();
    // Takes the entry of the current language, or ZH_CN's when it has none (with a warning);
    // with neither, there are no fonts and labels keep their own.
    void UpdateConfig();

    // The fonts of the entry in use; null without one.
    engine::Font* font() const { return m_font.get(); }
    engine::SdfFont* sdfFont() const { return m_sdfFont.get(); }
    // The entry in use; null without one (or once the table is gone).
    const LocalizationConfig::Config* curLanguageConfig() const;

protected:
    void Awake() override;

private:
    Language m_curLanguage = Language::ZH_CN;
    // The entry in use, as its place in the table: the table is an asset and may go.
    int m_curLanguageConfig = -1;
    engine::Ref<engine::Font> m_font;
    engine::Ref<engine::SdfFont> m_sdfFont;
};
