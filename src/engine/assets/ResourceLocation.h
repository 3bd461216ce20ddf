#pragma once

#include "engine/assets/AssetType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Where one asset is and what it is, as a location query reports it.
struct ResourceLocation {
    std::string primaryKey;  // the asset's key
    std::string guid;
    AssetType type = AssetType::TextAsset;
    // The local file that holds it: below the built-in content or in the download cache.
    // Empty when the catalog in use names a file that has not been downloaded yet.
    std::string path;
    uint64_t size = 0;
    std::string sha256;
    std::vector<std::string> dependencies;  // keys of what it needs loaded first

    bool IsLocal() const { return !path.empty(); }
};

}  // namespace engine
