// The launcher's message box: the caption, the text and one OK button, no
// icon, centred on the primary screen and modal, as the Windows box of style
// 0. Main thread only; returns once the player has closed it (OK, Enter,
// Escape or the window manager's close).
#pragma once

#include <string>

namespace zolvan {

void ShowMessageBox(const std::string& utf8Text, const std::string& utf8Caption);

}  // namespace zolvan
