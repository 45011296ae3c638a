// The launcher's message box: the caption, the text and one OK button, no
// icon, centred on the primary screen and modal, as the Windows box of style
// 0. Main thread only; returns once the player has closed it (OK, Enter,
// Escape or the window manager's close).
//
// The text is shown as it is: paths and the system's sentences may hold any
// character, so nothing in it is markup (FLTK's labels would take an '@' for
// a symbol); a word wider than the box, as a long path is, breaks between its
// characters.
#pragma once

#include <FL/Fl_Window.H>

#include <memory>
#include <string>

namespace zolvan {

void ShowMessageBox(const std::string& utf8Text, const std::string& utf8Caption);

// The box ShowMessageBox shows, laid out for its text but not shown.
std::unique_ptr<Fl_Window> MakeMessageBox(const std::string& utf8Text, const std::string& utf8Caption);

}  // namespace zolvan
