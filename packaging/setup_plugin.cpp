// zolvan_setup.dll: what the setup program and its uninstaller ask of the
// launcher's own code, as an NSIS plug-in, so that both decide as the
// launcher does rather than by a second copy of its rules:
//
//   zolvan_setup::CheckFolder FOLDER      pushes "" when this user may
//       install into FOLDER, else the system's reason. A folder that does not
//       exist yet is judged by the nearest one above it that does, where the
//       setup program would create it.
//   zolvan_setup::GameRunning FOLDER      pushes "1" while a launcher of that
//       app folder, or the game it started, runs; else "0".
//   zolvan_setup::RemoveStagedFiles FOLDER
//       deletes each game file the launcher stages, by its name, where an
//       interrupted run left it; pushes nothing.
//   zolvan_setup::SameContent FILE1 FILE2
//       pushes "1" when both files can be read and hold the same bytes,
//       else "0": a file the player changed, or that cannot be read, is
//       never taken for the one the setup program put there.
//
// The plug-in interface: each export takes NSIS's string stack, whose entries
// hold `stringSize` characters (UTF-16 in a Unicode installer).
#include <windows.h>

#include <string>
#include <vector>

#include "base/paths.h"
#include "launch/start_guard.h"
#include "staging/manifest.h"
#include "windows/handles.h"
#include "windows/launcher_marker.h"
#include "windows/probe_writable.h"

namespace {

struct StackEntry {
    StackEntry* next;
    wchar_t text[1];  // stringSize characters in truth
};

std::wstring Pop(StackEntry** top)
{
    StackEntry* entry = top ? *top : nullptr;
    if (!entry)
        return {};
    std::wstring text(entry->text);
    *top = entry->next;
    GlobalFree(entry);
    return text;
}

void Push(StackEntry** top, int stringSize, const std::wstring& text)
{
    if (!top || stringSize <= 0)
        return;
    auto* entry = static_cast<StackEntry*>(
        GlobalAlloc(GPTR, sizeof(StackEntry) + static_cast<SIZE_T>(stringSize) * sizeof(wchar_t)));
    if (!entry)
        return;
    lstrcpynW(entry->text, text.c_str(), stringSize);
    entry->next = *top;
    *top = entry;
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder itself when it exists, else the nearest existing one above it;
// the path unchanged when none does (a drive that is not there).
std::wstring NearestExisting(std::wstring path)
{
    while (!path.empty() && path.back() == L'\\' && path.size() > 3)
        path.pop_back();
    while (!IsFolder(path)) {
        const std::size_t cut = path.find_last_of(L'\\');
        if (cut == std::wstring::npos || cut < 2)
            return path;
        path.erase(cut == 2 ? 3 : cut);  // "C:\" keeps its backslash
    }
    return path;
}

// The bytes of a small file, or nothing when it cannot be read whole.
bool ReadSmallFile(const std::wstring& path, std::vector<char>& bytes)
{
    constexpr DWORD kMostBytes = 16 * 1024 * 1024;
    zolvan::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file.get(), &high);
    if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 || size > kMostBytes)
        return false;
    bytes.resize(size);
    DWORD read = 0;
    return size == 0 || (ReadFile(file.get(), bytes.data(), size, &read, nullptr) && read == size);
}

}  // namespace

#define ZOLVAN_PLUGIN_EXPORT(name)                                                                 \
    extern "C" __declspec(dllexport) void __cdecl name(HWND, [[maybe_unused]] int stringSize, wchar_t*,           \
                                                       StackEntry** top, void*)

ZOLVAN_PLUGIN_EXPORT(CheckFolder)
{
    Push(top, stringSize, zolvan::ProbeWritableFolder(NearestExisting(Pop(top))).reason);
}

ZOLVAN_PLUGIN_EXPORT(GameRunning)
{
    // The launcher names its markers after its folder as the system gives
    // it: no trailing backslash but at a drive's root.
    std::wstring folder = Pop(top);
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    const zolvan::GuardNames names = zolvan::GuardNamesFor(folder);
    const bool running = zolvan::LauncherMarkerExists(names.launcher) || zolvan::GameMarkerExists(names.game);
    Push(top, stringSize, running ? L"1" : L"0");
}

ZOLVAN_PLUGIN_EXPORT(RemoveStagedFiles)
{
    const std::wstring folder = Pop(top);
    if (folder.empty())
        return;
    for (const zolvan::ManifestEntry& entry : zolvan::StagingManifest()) {
        const std::wstring path = zolvan::InFolder(folder, L"\\" + entry.RelativePath());
        // A copy from a CD may carry the CD's read-only flag.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
}

ZOLVAN_PLUGIN_EXPORT(SameContent)
{
    const std::wstring first = Pop(top);
    const std::wstring second = Pop(top);
    std::vector<char> firstBytes;
    std::vector<char> secondBytes;
    const bool same = ReadSmallFile(first, firstBytes) && ReadSmallFile(second, secondBytes) && firstBytes == secondBytes;
    Push(top, stringSize, same ? L"1" : L"0");
}
