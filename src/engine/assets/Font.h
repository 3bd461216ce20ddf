#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {

// A TrueType or OpenType font file, kept as it was shipped; text renderers read glyphs from it.
class Font final : public Object {
public:
    Font(std::string name, std::string data) : Object(std::move(name)), m_data(std::move(data)) {}

    const std::string& data() const { return m_data; }

private:
    std::string m_data;
};

}  // namespace engine
