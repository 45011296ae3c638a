#include "windows/ansi_text.h"

#include <windows.h>

#include "windows/win32_system.h"

namespace zolvan {

std::optional<std::string> ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // Windows 10 can make UTF-8 the ANSI code page. It holds every character,
    // takes no best-fit flag and no default-character question, and refuses
    // a lone surrogate only when asked to (WC_ERR_INVALID_CHARS, Vista on).
    const bool utf8 = GetACP() == CP_UTF8;
    const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
    const DWORD flags = utf8 ? 0x00000080 : WC_NO_BEST_FIT_CHARS;
    const int size = static_cast<int>(text.size());
    BOOL lossy = FALSE;
    BOOL* const lossyOut = utf8 ? nullptr : &lossy;
    const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, lossyOut);
    if (length <= 0 || lossy)
        return std::nullopt;
    std::string bytes(length, '\0');
    if (WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), length, nullptr, lossyOut) !=
            length ||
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

std::wstring Win32System::FromAnsi(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    // Every byte is a character in a code page of one byte a character; in
    // one of two, or UTF-8, a byte that begins nothing reads as a substitute.
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring text(length, L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), length) != length)
        return {};
    return text;
}

}  // namespace zolvan
