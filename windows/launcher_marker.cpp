#include "windows/launcher_marker.h"

#include <cstdint>

#include "windows/handles.h"
#include "windows/win32_system.h"

namespace zolvan {

namespace {

// The window's handle, widened so that 32- and 64-bit launchers read it alike.
using PublishedWindow = std::uint64_t;

// Held until the process ends, and then taken away by the system.
UniqueHandle& LauncherMarker()
{
    static UniqueHandle marker;
    return marker;
}

}  // namespace

bool Win32System::ClaimLauncherMarker(const std::wstring& name)
{
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(PublishedWindow), name.c_str());
    const DWORD error = GetLastError();
    if (!mapping)
        return true;  // no marker to be had, so none can keep the game from starting
    UniqueHandle marker(mapping);
    if (error == ERROR_ALREADY_EXISTS)
        return false;
    LauncherMarker() = std::move(marker);
    return true;
}

void PublishLauncherWindow(HWND window)
{
    if (!LauncherMarker().valid())
        return;
    MappedView view(MapViewOfFile(LauncherMarker().get(), FILE_MAP_WRITE, 0, 0, sizeof(PublishedWindow)));
    if (view.get())
        *static_cast<volatile PublishedWindow*>(view.get()) = reinterpret_cast<UINT_PTR>(window);
}

void Win32System::ShowOtherLauncher(const std::wstring& name)
{
    UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    if (!mapping.valid())
        return;
    MappedView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(PublishedWindow)));
    if (!view.get())
        return;
    // Nothing is published while the other launcher is still creating its
    // window: then there is nothing to show yet.
    HWND window = reinterpret_cast<HWND>(
        static_cast<UINT_PTR>(*static_cast<const volatile PublishedWindow*>(view.get())));
    // A launcher closed while a read held it has hidden its window, and ends
    // once it has removed its copies: then there is nothing to show either.
    if (!window || !IsWindow(window) || !IsWindowVisible(window))
        return;
    // Its message box, when one is open, else the window itself. A start
    // that the user has just made may take the foreground.
    SetForegroundWindow(GetLastActivePopup(window));
}

bool LauncherMarkerExists(const std::wstring& name)
{
    UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    return mapping.valid() || GetLastError() == ERROR_ACCESS_DENIED;
}

bool GameMarkerExists(const std::wstring& name)
{
    UniqueHandle event(OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
    return event.valid() || GetLastError() == ERROR_ACCESS_DENIED;
}

bool Win32System::MarkerExists(const std::wstring& name)
{
    return GameMarkerExists(name);
}

}  // namespace zolvan
