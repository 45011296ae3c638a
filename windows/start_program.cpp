#include "windows/win32_system.h"

#include <vector>

#include "windows/handles.h"
#include "windows/system_error.h"

namespace zolvan {

namespace {

// Whoever started the launcher may have given it inheritable standard
// handles, such as a pipe; the emulator would keep that pipe open for as long
// as the game runs. Console handles of older systems refuse the change, and
// are harmless.
void KeepStandardHandlesToOurselves()
{
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE handle = GetStdHandle(which);
        if (handle && handle != INVALID_HANDLE_VALUE)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
}

}  // namespace

Outcome Win32System::StartProgram(const std::wstring& program, const std::wstring& arguments,
                                  const std::wstring& workingFolder, const std::wstring& runningMarker)
{
    // The program is named apart from the command line, and quoted within
    // it, so that a folder such as C:\Program Files never starts
    // C:\Program.exe instead.
    const std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    std::vector<wchar_t> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back(L'\0');

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    // The marker's handle is the only inheritable one this process has, so
    // the program inherits it alone and holds the marker until it ends. A
    // marker that cannot be made must not keep the game from starting.
    KeepStandardHandlesToOurselves();
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    UniqueHandle marker(CreateEventW(&inheritable, TRUE, FALSE, runningMarker.c_str()));

    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), mutableCommandLine.data(), nullptr, nullptr,
                        marker.valid(), 0, nullptr, workingFolder.c_str(), &startup, &process))
        return {SystemErrorText(GetLastError())};
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle threadHandle(process.hThread);
    return {};
}

}  // namespace zolvan
