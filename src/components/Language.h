#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The languages a player can choose. The stored preference holds a language's name.
enum class Language : int32_t {
    ZH_CN = 0,
    ZH_TW = 1,
    EN_US = 2,
    ES = 3,
    FR = 4,
    DE = 5,
    RU = 6,
    KO = 7,
    JP = 8,
    PT = 9,
    ID = 10,
};

// The language's name ("EN_US"); null for a value that names no language.
const char* LanguageName(Language language);
// The language named `text` exactly (case-sensitive), or given by its decimal value; nothing
// for any other text, a number that names no language included.
std::optional<Language> ParseLanguage(std::string_view text);
