#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

// Linux keeps no short names: the launch uses the path as it is.
std::optional<std::wstring> LinuxSystem::ShortPath(const std::wstring&)
{
    return std::nullopt;
}

std::optional<std::size_t> LinuxSystem::AnsiLength(const std::wstring& text)
{
    const auto bytes = Utf8Of(text);
    if (!bytes)
        return std::nullopt;
    return bytes->size();
}

// Bytes that are not UTF-8 read as U+FFFD each, as any text viewer shows them.
std::wstring LinuxSystem::FromAnsi(const std::string& bytes)
{
    return TextOfUtf8(bytes);
}

}  // namespace zolvan
