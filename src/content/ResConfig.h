#pragma once

#include "engine/assets/AssetReference.h"
#include "engine/assets/Serialization.h"

#include <string>

// One loadable resource: the short name the scripts use, and the two address forms the
// loaders accept (a content key and a content reference of the same asset).
struct ResConfig {
    static constexpr const char* kRecordName = "ResConfig";

    std::string shortName;
    std::string fileKey;
    engine::AssetReference assetReference;

    static void Describe(engine::RecordFields<ResConfig>& fields) {
        fields.Field("shortName", &ResConfig::shortName)
            .Field("fileKey", &ResConfig::fileKey)
            .Field("assetReference", &ResConfig::assetReference);
    }
};
