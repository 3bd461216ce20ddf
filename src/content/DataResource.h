#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"

#include <array>
#include <functional>
#include <map>
#include <string>

// Loads the game's data configuration tables at start-up into one map the scripts read.
class DataResource {
public:
    // Configuration name ("SceneConfig") to its loaded table. A new, empty map at the start of
    // every LoadDataConfig; it fills up as the loads complete.
    inline static std::map<std::string, engine::Ref<engine::DataAsset>> ConfigMap;

    // The tables, in the order they are requested; each lives at "Assets/Data/<name>.asset".
    static const std::array<const char*, 6>& ConfigNames();

    // Starts the six loads side by side and returns. `callback` (may be empty) gets true once,
    // after all six are in ConfigMap, and false once for every load that fails (after which
    // true never comes). Completions arrive on the main thread in later frames.
    static void LoadDataConfig(std::function<void(bool)> callback);
};
