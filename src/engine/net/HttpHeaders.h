#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// HTTP header fields: names compare without regard to case, order of first appearance is kept.
// A name given twice to Add holds both values joined by ", ", as HTTP allows for lists.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    // Replaces every value of `name`.
    void Set(std::string_view name, std::string_view value);
    // Appends a value to `name`, or adds the field.
    void Add(std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    void Clear() { m_fields.clear(); }

    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // The value, or null when the field is absent.
    const std::string* Find(std::string_view name) const;
    // The value, or `fallback` when the field is absent.
    std::string Get(std::string_view name, std::string_view fallback = {}) const;

    bool empty() const { return m_fields.empty(); }
    size_t size() const { return m_fields.size(); }
    std::vector<Field>::const_iterator begin() const { return m_fields.begin(); }
    std::vector<Field>::const_iterator end() const { return m_fields.end(); }

    static bool NamesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field> m_fields;
};

}  // namespace engine
