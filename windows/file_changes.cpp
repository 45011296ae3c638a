/*
 * Deletes a file, ignoring failure, and creates a folder, where one already there counts as
 * success.
 */
#include "windows/win32_system.h"

#include "windows/system_error.h"

namespace zolvan {

void Win32System::RemoveFile(const std::wstring& path)
{
    DeleteFileW(path.c_str());
}

Outcome Win32System::CreateFolder(const std::wstring& path)
{
    if (CreateDirectoryW(path.c_str(), nullptr))
        return {};
    // Kept first: the attribute query below may overwrite the last error.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return {SystemErrorText(error)};
}

}  // namespace zolvan
