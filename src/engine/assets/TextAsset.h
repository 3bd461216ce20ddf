#pragma once

#include "engine/core/Object.h"

#include <string>
#include <string_view>

namespace engine {

// The bytes of a file, also readable as UTF-8 text (the Lua scripts are stored this way).
class TextAsset final : public Object {
public:
    TextAsset(std::string name, std::string bytes)
        : Object(std::move(name)), m_bytes(std::move(bytes)) {}

    const std::string& bytes() const { return m_bytes; }
    const std::string& text() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

}  // namespace engine
