/*
 * Runs the launch sequence for the window, on a new thread or the caller's, and keeps a
 * process-wide cancel flag set by RequestCancel and read by CancelWasRequested.
 */
#include "windows/launch_thread.h"

#include "launch/launch_sequence.h"
#include "windows/handles.h"
#include "windows/win32_system.h"

namespace zolvan {

namespace {

LONG volatile cancelRequested = 0;

DWORD WINAPI LaunchThread(void* parameter)
{
    HWND window = static_cast<HWND>(parameter);
    const int exitCode = RunLaunch(window);
    // The window's thread ends the process; until then it keeps answering.
    if (!PostMessageW(window, kLaunchEndedMessage, static_cast<WPARAM>(exitCode), 0))
        ExitProcess(static_cast<UINT>(exitCode));
    return 0;
}

}  // namespace

int RunLaunch(HWND window)
{
    Win32System system(window);
    LaunchState state;
    // Exit code 0 only when the emulator started, 1 for every other end.
    return RunLaunchSequence(system, state) == LaunchEnd::kEmulatorStarted ? 0 : 1;
}

bool StartLaunchThread(HWND window)
{
    DWORD threadId = 0;
    // Closing the handle on return leaves the thread running.
    UniqueHandle thread(CreateThread(nullptr, 0, LaunchThread, window, 0, &threadId));
    return thread.valid();
}

void RequestCancel()
{
    InterlockedExchange(&cancelRequested, 1);
}

bool CancelWasRequested()
{
    return InterlockedCompareExchange(&cancelRequested, 0, 0) != 0;
}

}  // namespace zolvan
