// The languages the launcher speaks to the player in: those of the game
// itself. The player's own comes from the system (System::UserLanguage).
#pragma once

#include <cstdint>

namespace zolvan {

enum class Language { kEnglish, kFrench, kGerman };

inline constexpr Language kLanguages[] = {Language::kEnglish, Language::kFrench, Language::kGerman};

// The language for a Windows language identifier (a LANGID): its primary
// language, the low ten bits, picks French or German, whatever the country;
// every other language reads English.
constexpr Language LanguageOfLangId(std::uint16_t langId)
{
    switch (langId & 0x3FF) {
    case 0x0C:
        return Language::kFrench;
    case 0x07:
        return Language::kGerman;
    default:
        return Language::kEnglish;
    }
}

}  // namespace zolvan
