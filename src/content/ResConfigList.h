#pragma once

#include "content/ResConfig.h"
#include "engine/assets/DataAsset.h"

#include <string>
#include <vector>

// A data table of resources by short name (window templates, scenes, effects, ...).
class ResConfigList : public engine::DataAsset {
public:
    std::vector<ResConfig> resConfigList;

    // The first entry whose fileKey, or failing that whose shortName, is `name` (entries are
    // tried in order, each on both fields). Null, with a warning, when none is.
    const ResConfig* GetConfig(const std::string& name) const;
    // Authoring-time code generation; nothing to do in the running game.
    void GenShortNameToLuaFile() {}

    static void Describe(engine::RecordFields<ResConfigList>& fields) {
        fields.Field("resConfigList", &ResConfigList::resConfigList);
    }
};
