// The archive and file helpers as the scripts see them. A ZipHelperException thrown by a pack
// or unpack reaches the script as a Lua error carrying its message.
#include "content/lua_content.h"

#include "content/FileHelper.h"
#include "content/ZipHelper.h"
#include "engine/lua/Lua.h"

void RegisterContentApi(lua::State& state) {
    state.Class<ZipHelper>("ZipHelper")
        .Static("CreateZip", &ZipHelper::CreateZip,
                {"sourceFilePath", "destinationZipFilePath", "filter"})
        .Static("UnZip", &ZipHelper::UnZip, {"zipFilePath", "unZipDir"});

    state.Class<FileHelper>("FileHelper")
        .Static("RemoveFile", &FileHelper::RemoveFile, {"fullPath"});
}
