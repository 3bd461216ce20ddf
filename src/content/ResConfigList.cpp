/*
 * Resolves a resource name by scanning from the front, so an earlier entry's shortName beats a
 * later entry's fileKey.
 */
#include "content/ResConfigList.h"

#include "engine/core/Log.h"

const ResConfig* ResConfigList::GetConfig(const std::string& name) const {
    for (const ResConfig& config : resConfigList) {
        if (config.fileKey == name || config.shortName == name)
            return &config;
    }
    engine::Log::Warning("no config for: " + name);
    return nullptr;
}
