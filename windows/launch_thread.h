// The launch runs on a thread of its own, so that the splash window keeps
// painting and answering while a slow CD spins up and its files are copied.
// Windows calls a window that does not answer for five seconds "Not
// Responding" and offers to end it: a player who accepts gets no game.
//
// The launch thread never touches the window itself. It reaches it through
// the messages below, sent or posted to the window and handled on the
// window's thread; the window asks the launch to stop through
// RequestCancel().
#pragma once

#include <windows.h>

#include <string>

namespace zolvan {

enum LaunchMessage : UINT {
    kStopTimerMessage = WM_APP + 1,  // sent; stop the launch timer
    kShowMessageMessage,             // sent; lParam: const MessageRequest*
    kProgressMessage,                // posted; wParam: staging progress in thousandths
    kLaunchEndedMessage,             // posted; wParam: the process's exit code
};

struct MessageRequest {
    const std::wstring& text;
    const std::wstring& caption;
};

// Starts the launch on a thread of its own; `window` receives its messages
// and finally kLaunchEndedMessage. Returns false when no thread could be
// started.
bool StartLaunchThread(HWND window);

// Runs the launch on the calling thread, which must be the window's own: the
// fallback when no thread can be had. Returns the exit code.
int RunLaunch(HWND window);

// Asks the launch to stop; it does so at its next check, unless it is already
// writing the emulator's configuration.
void RequestCancel();
bool CancelWasRequested();

}  // namespace zolvan
