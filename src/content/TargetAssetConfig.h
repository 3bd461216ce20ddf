#pragma once

#include "content/ResConfig.h"
#include "engine/assets/DataAsset.h"

#include <cstdint>
#include <vector>

// A data table from (target type, target code) to a resource.
class TargetAssetConfig : public engine::DataAsset {
public:
    struct TargetConfig {
        static constexpr const char* kRecordName = "TargetAssetConfig.TargetConfig";

        int32_t m_targetType = 0;
        int32_t m_targetCode = 0;
        ResConfig m_config;

        static void Describe(engine::RecordFields<TargetConfig>& fields) {
            fields.Field("m_targetType", &TargetConfig::m_targetType)
                .Field("m_targetCode", &TargetConfig::m_targetCode)
                .Field("m_config", &TargetConfig::m_config);
        }
    };

    std::vector<TargetConfig> targetConfigList;

    // m_config of the first entry with this type and code; null, with a warning, otherwise.
    const ResConfig* GetConfig(int32_t targetType, int32_t targetCode) const;

    static void Describe(engine::RecordFields<TargetAssetConfig>& fields) {
        fields.Field("targetConfigList", &TargetAssetConfig::targetConfigList);
    }
};
