/*
 * Resolves a type and code pair to the resource held inside the matching entry; the returned
 * pointer is valid only while that entry stays in place.
 */
#include "content/TargetAssetConfig.h"

#include "engine/core/Log.h"

const ResConfig* TargetAssetConfig::GetConfig(int32_t targetType, int32_t targetCode) const {
    for (const TargetConfig& config : targetConfigList) {
        if (config.m_targetType == targetType && config.m_targetCode == targetCode)
            return &config.m_config;
    }
    engine::Log::Warning("no config for target {} {}", targetType, targetCode);
    return nullptr;
}
