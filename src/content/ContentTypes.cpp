/*
 * Pairs each table's class name with its C++ type; a new table class in this folder needs its own
 * line in Register.
 */
#include "content/ContentTypes.h"

#include "content/PropertyDataConfig.h"
#include "content/ResConfigList.h"
#include "content/TargetAssetConfig.h"
#include "engine/assets/DataAssetTypes.h"

void ContentTypes::Register() {
    engine::DataAssetTypes::Register<PropertyDataConfig>("PropertyDataConfig");
    engine::DataAssetTypes::Register<ResConfigList>("ResConfigList");
    engine::DataAssetTypes::Register<TargetAssetConfig>("TargetAssetConfig");
}
