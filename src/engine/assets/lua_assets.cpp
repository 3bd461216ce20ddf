// The content system's assets as the scripts see them.
#include "engine/assets/lua_assets.h"

#include "engine/assets/TextAsset.h"
#include "engine/lua/Lua.h"

namespace lua {

void RegisterEngineAssets(State& state) {
    state.Class<engine::TextAsset>("TextAsset")
        .Base<engine::Object>()
        .Property("text", &engine::TextAsset::text)
        .Property("bytes", [](const engine::TextAsset& asset) {
            const std::string& bytes = asset.bytes();
            return std::vector<uint8_t>(bytes.begin(), bytes.end());
        });
}

}  // namespace lua
