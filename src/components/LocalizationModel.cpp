#include "components/LocalizationModel.h"

#include "engine/core/Log.h"
#include "storage/UserDefault.h"

#include <algorithm>
#include <cctype>

void LocalizationModel::Awake() {
    SingletonInSceneDontDestroy::Awake();
    InitLanguage();
    UpdateConfig();
}

void LocalizationModel::InitLanguage() {
    std::string stored = UserDefault::Instance().GetStringForKeyWithDefault(LANGUAGE_KEY, "");
    m_curLanguage = stored.empty() ? Language::ZH_CN : FromString(stored);
}

Language LocalizationModel::FromString(const std::string& str) {
    return ParseLanguage(str).value_or(Language::ZH_CN);
}

std::string LocalizationModel::GetLanguageDescKey(Language language) {
    if (language == Language::EN_US)
        return "lang_en";
    const char* name = LanguageName(language);
    std::string key = "lang_";
    for (const char* c = name != nullptr ? name : ""; *c != '\0'; ++c) {
        if (*c != '_')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return key;
}

void LocalizationModel::ChangeLanguage(Language language) {
    const char* name = LanguageName(language);
    if (name == nullptr) {
        // Nothing could be stored for it, nor would a later start read it back.
        engine::Log::Warning("LocalizationModel: {} is no language; the language stays {}",
                             static_cast<int32_t>(language), LanguageName(m_curLanguage));
        return;
    }
    m_curLanguage = language;
    UserDefault::Instance().SetStringForKey(LANGUAGE_KEY, name);
    UpdateConfig();
}

void LocalizationModel::ChangeLanguageWithString(const std::string& language) {
    ChangeLanguage(FromString(language));
}

std::vector<Language> LocalizationModel::GetLanguageOptions() const {
    return m_localizationConfig ? m_localizationConfig->GetLanguages() : std::vector<Language>();
}

const LocalizationConfig::Config* LocalizationModel::curLanguageConfig() const {
    const LocalizationConfig* table = m_localizationConfig.get();
    if (table == nullptr || m_curLanguageConfig < 0 ||
        static_cast<size_t>(m_curLanguageConfig) >= table->m_config.size())
        return nullptr;
    return &table->m_config[static_cast<size_t>(m_curLanguageConfig)];
}

std::vector<ResConfig> LocalizationModel::GetTextFiles() const {
    const LocalizationConfig::Config* config = curLanguageConfig();
    return config != nullptr ? config->textFiles : std::vector<ResConfig>();
}

engine::Material* LocalizationModel::GetSdfMaterial(SdfMaterialType type) const {
    const LocalizationConfig::Config* config = curLanguageConfig();
    if (config == nullptr)
        return nullptr;
    for (const SdfMaterialConfig& material : config->sdfMaterials) {
        if (material.type == type)
            return material.material.get();
    }
    return nullptr;
}

void LocalizationModel::UpdateConfig() {
    const LocalizationConfig* table = m_localizationConfig.get();
    const LocalizationConfig::Config* config =
        table != nullptr ? table->GetConfig(m_curLanguage) : nullptr;
    if (config == nullptr && table != nullptr && m_curLanguage != Language::ZH_CN) {
        // A table made before a language was added: show the default language's look rather
        // than none, and keep the player's choice.
        engine::Log::Warning("LocalizationModel: no config for {}; using ZH_CN's",
                             LanguageName(m_curLanguage));
        config = table->GetConfig(Language::ZH_CN);
    }
    if (config == nullptr) {
        engine::Log::Warning("LocalizationModel: no config for {}; labels keep their fonts",
                             table != nullptr ? "ZH_CN" : "any language (no table)");
        m_curLanguageConfig = -1;
        m_font = nullptr;
        m_sdfFont = nullptr;
        return;
    }
    m_curLanguageConfig = static_cast<int>(config - table->m_config.data());
    m_font = config->font;
    m_sdfFont = config->sdfFont;
}
