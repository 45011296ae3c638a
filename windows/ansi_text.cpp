#include "windows/ansi_text.h"

#include <windows.h>

#include "windows/win32_system.h"

namespace zolvan {

std::optional<std::string> ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size = static_cast<int>(text.size());
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size,
                                           nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy)
        return std::nullopt;
    std::string bytes(length, '\0');
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(), length,
                            nullptr, &lossy) != length ||
        lossy)
        return std::nullopt;
    return bytes;
}

std::optional<std::size_t> Win32System::AnsiLength(const std::wstring& text)
{
    if (auto bytes = ToAnsi(text))
        return bytes->size();
    return std::nullopt;
}

}  // namespace zolvan
