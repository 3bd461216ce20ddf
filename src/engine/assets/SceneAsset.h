#pragma once

#include "engine/core/Object.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace engine {

// A scene as loaded from content: its parsed stored form, built into a fresh scene by the
// scene manager each time it is loaded.
class SceneAsset final : public Object {
public:
    SceneAsset(std::string name, std::string key,
               std::shared_ptr<const rapidjson::Document> document)
        : Object(std::move(name)), m_key(std::move(key)), m_document(std::move(document)) {}

    const std::string& key() const { return m_key; }
    const rapidjson::Document& document() const { return *m_document; }

private:
    std::string m_key;
    std::shared_ptr<const rapidjson::Document> m_document;
};

}  // namespace engine
