// The launcher's entry: one window, no command line.
#include <windows.h>
#include <objbase.h>

#include "launch/start_guard.h"
#include "windows/launcher_marker.h"
#include "windows/splash_window.h"
#include "windows/win32_system.h"

namespace {

// Without this, Vista and later scale the window as a bitmap on a high-density
// display instead of letting it size itself in twips. Looked up at run time:
// Windows 2000 and XP do not have it.
void DeclareDensityAware()
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return;
    using SetAware = BOOL(WINAPI*)();
    if (auto setAware = reinterpret_cast<SetAware>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware"))))
        setAware();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Probing an empty drive must fail quietly, not ask the user for a disk.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    DeclareDensityAware();
    // Before the window and before any file is touched: is another launcher
    // of this folder, or the game it started, still running?
    zolvan::Win32System system(nullptr);
    switch (zolvan::DecideStart(system)) {
    case zolvan::StartDecision::kRun:
        break;
    case zolvan::StartDecision::kLauncherRunning:
        return 0;  // the other one goes on, in front
    case zolvan::StartDecision::kGameRunning:
        return 1;
    }

    // The picture loader and the taskbar's progress are COM objects.
    if (FAILED(CoInitialize(nullptr)))
        return 1;

    HWND window = zolvan::CreateSplashWindow(instance, system.UserLanguage());
    if (!window)
        return 1;
    zolvan::PublishLauncherWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return 0;
}
