/*
 * Checks that LanguageFromEnvironment picks the interface language from locale variables the way
 * gettext ranks them. Each case supplies its variables through a lookup callback instead of the
 * real environment. Per the cases, a non-empty LC_ALL beats LC_MESSAGES, which beats LANG. A
 * LANGUAGE list is searched left to right for a supported entry, and the locale decides when none
 * is supported.
 */
#include "linux/user_language.h"

#include <gtest/gtest.h>

#include <map>

namespace zolvan {
namespace {

// One scenario: the variables that are set and the language they should yield. Any variable absent
// from the map counts as unset.
struct LanguageCase {
    std::map<std::string, std::string> environment;
    Language expected;
};

TEST(UserLanguage, FromTheEnvironmentAsGettextReadsIt)
{
    const LanguageCase cases[] = {
        {{}, Language::kEnglish},
        {{{"LANG", "fr_FR.UTF-8"}}, Language::kFrench},
        {{{"LANG", "de_AT.UTF-8"}}, Language::kGerman},
        {{{"LANG", "C"}}, Language::kEnglish},
        {{{"LANG", "POSIX"}}, Language::kEnglish},
        {{{"LANG", "es_ES.UTF-8"}}, Language::kEnglish},
        {{{"LANG", "fr_CA"}, {"LC_MESSAGES", "de_DE@euro"}}, Language::kGerman},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "en_GB.UTF-8"}}, Language::kEnglish},
        {{{"LANG", "fr_FR"}, {"LC_ALL", ""}}, Language::kFrench},
        {{{"LANG", "en_US"}, {"LANGUAGE", "de"}}, Language::kGerman},
        {{{"LANG", "en_US"}, {"LANGUAGE", "es:it:fr_BE:de"}}, Language::kFrench},
        {{{"LANG", "de_DE"}, {"LANGUAGE", "es:it"}}, Language::kGerman},
        {{{"LANG", "de_DE"}, {"LANGUAGE", ":"}}, Language::kGerman},
        {{{"LANGUAGE", "en:fr"}, {"LANG", "fr_FR"}}, Language::kEnglish},
        {{{"LANG", "french"}}, Language::kFrench},
        {{{"LANG", "deutsch"}}, Language::kGerman},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& [name, value] : c.environment)
            trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(LanguageFromEnvironment([&](const char* name) {
                      // Unset and empty both read as an empty string. So the case with an empty
                      // LC_ALL expects what an unset one gives, and LANG decides.
                      const auto found = c.environment.find(name);
                      return found == c.environment.end() ? std::string() : found->second;
                  }),
                  c.expected);
    }
}

}  // namespace
}  // namespace zolvan
