// The markers that keep one game at a time per app folder (launch/
// start_guard.h), as Win32 kernel objects:
// - the launcher marker is a small named file mapping, created by each start
//   that may run and held until the process ends. It holds the splash
//   window's handle, so that a second start can bring that window to the
//   front;
// - the game marker is a named event, created just before the emulator
//   starts, whose handle is the only one the emulator inherits (see
//   start_program.cpp). It lives exactly as long as the emulator.
// Windows 2000 has both, and "Local\" names them per session.
#pragma once

#include <windows.h>

#include <string>

namespace zolvan {

// Whether a launcher, or a game it started, holds the marker of that name
// now (launch/start_guard.h names them). A marker this user may not open
// exists all the same.
bool LauncherMarkerExists(const std::wstring& name);
bool GameMarkerExists(const std::wstring& name);

// Makes the window known to later starts of the launcher of the same folder.
void PublishLauncherWindow(HWND window);

}  // namespace zolvan
