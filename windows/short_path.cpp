#include "windows/win32_system.h"

#include <vector>

namespace zolvan {

std::optional<std::wstring> Win32System::ShortPath(const std::wstring& path)
{
    // The length asked for may grow if the folder is renamed meanwhile.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length = GetShortPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::nullopt;
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
    return std::nullopt;
}

}  // namespace zolvan
