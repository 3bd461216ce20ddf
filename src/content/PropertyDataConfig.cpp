/*
 * Names the record's fields for serialization and finds a property by a linear scan.
 */
#include "content/PropertyDataConfig.h"

void PropertyDataConfig::PropertyConfig::Describe(engine::RecordFields<PropertyConfig>& fields) {
    fields.Field("name", &PropertyConfig::name)
        .Field("type", &PropertyConfig::type)
        .Field("id", &PropertyConfig::id)
        .Field("nameKey", &PropertyConfig::nameKey)
        .Field("descKey", &PropertyConfig::descKey)
        .Field("unlockLevel", &PropertyConfig::unlockLevel)
        .Field("assetName", &PropertyConfig::assetName);
}

const PropertyDataConfig::PropertyConfig* PropertyDataConfig::GetConfig(int32_t type,
                                                                        int32_t id) const {
    // Both numbers must match: a search for type 2, id 5 passes over type 2, id 7. A miss returns
    // null without a log line.
    for (const PropertyConfig& config : m_propertyList) {
        if (config.type == type && config.id == id)
            return &config;
    }
    return nullptr;
}
