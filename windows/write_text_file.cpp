/*
 * Writes text as ANSI bytes and replaces the target only once the whole content is on disk.
 * WriteAll creates or truncates a file, writes the bytes, flushes and closes it. WriteTextFile
 * converts the text, writes it to the target path plus ".new", then moves that over the target,
 * deleting the temporary file on any failure. A failure returns an Outcome built from the system
 * error's text, and an empty Outcome means success.
 */
#include "windows/win32_system.h"

#include <string>

#include "windows/ansi_text.h"
#include "windows/handles.h"
#include "windows/system_error.h"

namespace zolvan {

namespace {

Outcome WriteAll(const std::wstring& path, const std::string& bytes)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return {SystemErrorText(GetLastError())};
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return {SystemErrorText(GetLastError())};
    // A short write that reports no error is treated as a full disk.
    if (written != bytes.size())
        return {SystemErrorText(ERROR_DISK_FULL)};
    // Close is checked too, so an error reported at closing still fails the write.
    if (!FlushFileBuffers(file.get()) || !file.Close())
        return {SystemErrorText(GetLastError())};
    return {};
}

}  // namespace

Outcome Win32System::WriteTextFile(const std::wstring& path, const std::wstring& text)
{
    const auto bytes = ToAnsi(text);
    if (!bytes)
        return {SystemErrorText(ERROR_NO_UNICODE_TRANSLATION)};

    // Written beside the target and then moved over it, so that the target
    // holds either its old content or the whole new one.
    const std::wstring temporary = path + L".new";
    if (Outcome written = WriteAll(temporary, *bytes); !written.ok()) {
        DeleteFileW(temporary.c_str());
        return written;
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The error is read first because DeleteFileW may overwrite the last error.
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return {SystemErrorText(error)};
    }
    return {};
}

}  // namespace zolvan
