#include "windows/probe_writable.h"

#include "base/paths.h"
#include "windows/handles.h"
#include "windows/system_error.h"
#include "windows/win32_system.h"

namespace zolvan {

Outcome ProbeWritableFolder(const std::wstring& folder)
{
    // The process id keeps the name apart from other runs; CREATE_NEW never
    // opens a file someone else made; the system deletes ours when its handle
    // closes, even if this process dies first.
    const std::wstring stem = InFolder(folder, L"\\~zolvan-" + std::to_wstring(GetCurrentProcessId()));
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 16 && error == ERROR_FILE_EXISTS; ++attempt) {
        const std::wstring name = stem + L"-" + std::to_wstring(attempt) + L".tmp";
        UniqueHandle probe(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN |
                                           FILE_FLAG_DELETE_ON_CLOSE,
                                       nullptr));
        if (probe.valid())
            return {};
        error = GetLastError();
    }
    return {SystemErrorText(error)};
}

Outcome Win32System::ProbeWritable(const std::wstring& folder)
{
    return ProbeWritableFolder(folder);
}

}  // namespace zolvan
