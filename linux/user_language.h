// The player's language on Linux, from the environment as gettext reads it.
#pragma once

#include <functional>
#include <string>

#include "base/language.h"

namespace zolvan {

// LANGUAGE, a list separated by colons, gives the first of its entries the
// launcher speaks; otherwise the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty: "fr..." French, "de..." German, anything else (C and
// POSIX included) English. Names are read by their beginning, so that the
// old aliases ("french", "deutsch") count too. `variable` gives a variable's value, empty when
// it is not set.
Language LanguageFromEnvironment(const std::function<std::string(const char*)>& variable);

}  // namespace zolvan
