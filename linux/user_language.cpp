#include "linux/user_language.h"

#include <stdlib.h>

#include <optional>
#include <sstream>

#include "linux/linux_system.h"

namespace zolvan {

namespace {

// The language a locale name such as "fr_CA.UTF-8", "de" or "french"
// begins with, when the launcher speaks it.
std::optional<Language> SpokenLanguageOf(const std::string& locale)
{
    const auto beginsWith = [&](const char* code) { return locale.compare(0, 2, code) == 0; };
    if (beginsWith("en"))
        return Language::kEnglish;
    if (beginsWith("fr"))
        return Language::kFrench;
    if (beginsWith("de"))
        return Language::kGerman;
    return std::nullopt;
}

}  // namespace

Language LanguageFromEnvironment(const std::function<std::string(const char*)>& variable)
{
    std::istringstream entries(variable("LANGUAGE"));
    for (std::string entry; std::getline(entries, entry, ':');)
        if (const auto spoken = SpokenLanguageOf(entry))
            return *spoken;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string locale = variable(name);
        if (!locale.empty())
            return SpokenLanguageOf(locale).value_or(Language::kEnglish);
    }
    return Language::kEnglish;
}

Language LinuxSystem::UserLanguage()
{
    return LanguageFromEnvironment([](const char* name) {
        const char* value = getenv(name);
        return std::string(value ? value : "");
    });
}

}  // namespace zolvan
