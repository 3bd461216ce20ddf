#include "engine/net/HttpHeaders.h"

#include <algorithm>

namespace engine {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    Remove(name);
    m_fields.emplace_back(std::string(name), std::string(value));
}

void HttpHeaders::Add(std::string_view name, std::string_view value) {
    for (auto& [existing, existingValue] : m_fields) {
        if (NamesEqual(existing, name)) {
            existingValue.append(", ").append(value);
            return;
        }
    }
    m_fields.emplace_back(std::string(name), std::string(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(m_fields, [name](const Field& f) { return NamesEqual(f.first, name); });
}

const std::string* HttpHeaders::Find(std::string_view name) const {
    for (const auto& [existing, value] : m_fields) {
        if (NamesEqual(existing, name))
            return &value;
    }
    return nullptr;
}

std::string HttpHeaders::Get(std::string_view name, std::string_view fallback) const {
    const std::string* value = Find(name);
    return value ? *value : std::string(fallback);
}

}  // namespace engine
