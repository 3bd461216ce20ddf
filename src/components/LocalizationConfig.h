#pragma once

#include "components/Language.h"
#include "content/ResConfig.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/SdfFont.h"
#include "engine/assets/Serialization.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

// The kinds of signed-distance-field text a language gives a material of its own.
enum class SdfMaterialType : int32_t {
    Default = 0,
    Title = 1,
    Bubble = 2,
    Tab = 3,
    HomeIcon = 4,
    OldTitle = 99,
};

struct SdfMaterialConfig {
    static constexpr const char* kRecordName = "SdfMaterialConfig";

    SdfMaterialType type = SdfMaterialType::Default;
    engine::Ref<engine::Material> material;

    static void Describe(engine::RecordFields<SdfMaterialConfig>& fields) {
        fields.Field("type", &SdfMaterialConfig::type)
            .Field("material", &SdfMaterialConfig::material);
    }
};

// A data table of what each language draws its labels with: the font of plain labels, the
// signed-distance-field font and its materials by kind, and the language's text tables.
class LocalizationConfig : public engine::DataAsset {
public:
    struct Config {
        static constexpr const char* kRecordName = "LocalizationConfig.Config";

        Language language = Language::ZH_CN;
        engine::Ref<engine::Font> font;
        engine::Ref<engine::SdfFont> sdfFont;
        std::vector<SdfMaterialConfig> sdfMaterials;
        std::vector<ResConfig> textFiles;

        static void Describe(engine::RecordFields<Config>& fields) {
            fields.Field("language", &Config::language)
                .Field("font", &Config::font)
                .Field("sdfFont", &Config::sdfFont)
                .Field("sdfMaterials", &Config::sdfMaterials)
                .Field("textFiles", &Config::textFiles);
        }
    };

    std::vector<Config> m_config;

    // The first entry for `language`; null when there is none.
    const Config* GetConfig(Language language) const;
    // The language of every entry, in order.
    std::vector<Language> GetLanguages() const;

    static void Describe(engine::RecordFields<LocalizationConfig>& fields) {
        fields.Field("m_config", &LocalizationConfig::m_config);
    }
};
