#include "windows/win32_system.h"

namespace zolvan {

// The language of the user's menus and dialogs, not the one of their number
// formats: a German player on an English Windows reads English everywhere
// else too.
Language Win32System::UserLanguage()
{
    return LanguageOfLangId(GetUserDefaultUILanguage());
}

}  // namespace zolvan
