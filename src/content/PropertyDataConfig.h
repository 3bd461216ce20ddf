/*
 * Declares a table of item properties that is searched by type and id together. The two Describe
 * methods list the fields for the engine's serialization, so a new field must be added there as
 * well.
 */
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/assets/Serialization.h"

#include <cstdint>
#include <string>
#include <vector>

// The item properties table.
class PropertyDataConfig : public engine::DataAsset {
public:
    struct PropertyConfig {
        static constexpr const char* kRecordName = "PropertyDataConfig.PropertyConfig";

        std::string name;
        int32_t type = 0;
        int32_t id = 0;
        std::string nameKey;
        std::string descKey;
        int32_t unlockLevel = 0;
        std::string assetName;

        static void Describe(engine::RecordFields<PropertyConfig>& fields);
    };

    // GetConfig returns pointers into this vector, so adding or removing entries can invalidate
    // them.
    std::vector<PropertyConfig> m_propertyList;

    // The first property with this type and id, or null.
    const PropertyConfig* GetConfig(int32_t type, int32_t id) const;

    static void Describe(engine::RecordFields<PropertyDataConfig>& fields) {
        fields.Field("m_propertyList", &PropertyDataConfig::m_propertyList);
    }
};
