#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/assets/Serialization.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// The registry of data table classes, by the class name their stored form carries. A folder
// registers its table classes once at start-up (the player and the content build both do):
//   DataAssetTypes::Register<PropertyDataConfig>("PropertyDataConfig");
// A table class derives from DataAsset, has a default constructor and lists its fields with
//   static void Describe(RecordFields<T>&).
// Main thread only.
class DataAssetTypes {
public:
    using Reader =
        std::function<std::unique_ptr<DataAsset>(const rapidjson::Value& fields, ReadContext&)>;

    template <typename T>
    static void Register(std::string className) {
        static_assert(std::is_base_of_v<DataAsset, T> && DescribedRecord<T>);
        Add(className, typeid(T),
            [className](const rapidjson::Value& fields, ReadContext& context) {
                auto table = std::make_unique<T>();
                RecordOf<T>().Read(fields, context, *table, className);
                return std::unique_ptr<DataAsset>(std::move(table));
            });
    }

    static bool IsRegistered(std::string_view className);
    // The name a table class was registered under; "DataAsset" for one that was not.
    static std::string NameOf(std::type_index type);
    static std::vector<std::string> Names();

    // Reads a whole stored data table. Throws ContentError for an unknown class or bad fields;
    // unknown members are the context's to refuse or pass over.
    static std::unique_ptr<DataAsset> Read(const rapidjson::Value& document, ReadContext& context,
                                           std::string name);

private:
    static void Add(std::string className, std::type_index type, Reader reader);
};

}  // namespace engine
