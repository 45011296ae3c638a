// A stand-in dosbox.exe that is a real Windows program, so that it inherits
// the handles the launcher hands to the emulator (a Unix stand-in inherits
// none). It records its start, then plays "the game" until the test lets it
// end: until a file named "release" appears in its log folder.
//
// The log folder is the Windows path in ZZ_RIG_GAME_LOG. Records:
// start-<pid> (its command line, then its working folder), end-<pid>.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring LogFolder()
{
    wchar_t folder[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"ZZ_RIG_GAME_LOG", folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

void Record(const std::wstring& path, const std::wstring& text)
{
    if (FILE* file = _wfopen(path.c_str(), L"wb")) {
        std::fputws(text.c_str(), file);
        std::fclose(file);
    }
}

}  // namespace

int wmain()
{
    const std::wstring log = LogFolder();
    if (log.empty())
        return 2;
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    Record(log + L"\\start-" + pid, std::wstring(GetCommandLineW()) + L"\n" + folder + L"\n");

    const std::wstring release = log + L"\\release";
    for (int tick = 0; tick < 1200 && GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES; ++tick)
        Sleep(100);
    Record(log + L"\\end-" + pid, L"");
    return 0;
}
