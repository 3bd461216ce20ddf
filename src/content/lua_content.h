#pragma once

namespace lua {
class State;
}

// ZipHelper, FileHelper, CDNWriter, WebRequestHelper, UdpManager, the loaders
// (AddressableLoader, DataResource, CDNLoader) and the configuration tables for the scripts. The
// loaders and tables are registered only when the asset classes they hand over
// (engine::RegisterAssetsApi) already are.
void RegisterContentApi(lua::State& state);
