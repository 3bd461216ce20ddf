#include "components/Language.h"

#include <array>
#include <charconv>

namespace {

constexpr std::array<const char*, 11> kNames = {"ZH_CN", "ZH_TW", "EN_US", "ES", "FR", "DE",
                                                "RU",    "KO",    "JP",    "PT", "ID"};

}  // namespace

const char* LanguageName(Language language) {
    auto index = static_cast<size_t>(static_cast<int32_t>(language));
    return index < kNames.size() ? kNames[index] : nullptr;
}

std::optional<Language> ParseLanguage(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (text == kNames[i])
            return static_cast<Language>(i);
    }
    int32_t value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    if (value < 0 || static_cast<size_t>(value) >= kNames.size())
        return std::nullopt;
    return static_cast<Language>(value);
}
