// libFuzzer target: catalog.json text, as an update could deliver it.
#include "engine/assets/ContentCatalog.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto catalog = engine::ContentCatalog::Parse(
        std::string(reinterpret_cast<const char*>(data), size), &error);
    if (catalog) {
        size_t reached = 0;
        for (const auto& entry : catalog->entries()) {
            reached += catalog->DependenciesOf(entry).size() + catalog->LabelsOf(entry).size();
            if (catalog->FindKey(entry.key) != &entry || catalog->FindGuid(entry.guid) != &entry)
                __builtin_trap();
            if (!engine::ContentCatalog::IsSafeRelativePath(entry.file))
                __builtin_trap();
        }
        reached += catalog->WithLabel("Lua").size();
        (void)reached;
    }
    return 0;
}
