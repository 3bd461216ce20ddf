#include "components/LocalizationConfig.h"

const LocalizationConfig::Config* LocalizationConfig::GetConfig(Language language) const {
    for (const Config& config : m_config) {
        if (config.language == language)
            return &config;
    }
    return nullptr;
}

std::vector<Language> LocalizationConfig::GetLanguages() const {
    std::vector<Language> languages;
    languages.reserve(m_config.size());
    for (const Config& config : m_config)
        languages.push_back(config.language);
    return languages;
}
