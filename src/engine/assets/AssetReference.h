#pragma once

#include <string>

namespace engine {

// A content reference: names one asset by its guid, as templates and data tables store it.
// Loading it goes through the catalog in use, so the asset may come from an update.
struct AssetReference {
    std::string guid;

    AssetReference() = default;
    explicit AssetReference(std::string assetGuid) : guid(std::move(assetGuid)) {}

    // A reference that names something (it may still be absent from the catalog).
    bool RuntimeKeyIsValid() const { return !guid.empty(); }
    bool operator==(const AssetReference&) const = default;
};

}  // namespace engine
