#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {

// A typed data table stored as content. Each table class registers itself by class name
// with DataAssetTypes; the stored form names that class:
//   {"class": "PropertyDataConfig", "fields": {...}}
class DataAsset : public Object {
public:
    const std::string& className() const { return m_className; }

protected:
    DataAsset() = default;

private:
    friend class DataAssetTypes;
    std::string m_className;
};

}  // namespace engine
