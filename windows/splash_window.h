// The splash window is the launcher's only window: a borderless picture of
// fixed size, centred on the primary screen, with the status text "Please
// wait... Loading game files" (in the player's language) under the busy
// pointer, and beneath it a slim bar that shows how far the copy from the CD
// is. It has its own taskbar
// button, which shows the same progress where the system can.
//
// A second after it opens, its timer starts the launch on a thread of its
// own; the window goes on answering until the launch has ended, and then
// ends the process. A close request before the launch simply ends the
// program; during it, it asks the launch to stop.
#pragma once

#include <windows.h>

#include "base/language.h"

namespace zolvan {

// Creates the splash window, centred and shown, with its status text in
// `language`. Returns null on failure.
HWND CreateSplashWindow(HINSTANCE instance, Language language);

}  // namespace zolvan
