#include "launch/start_guard.h"

#include <cstdint>

#include "base/texts.h"

namespace zolvan {

namespace {

// Each session has its own "Local\" namespace (Windows 2000 without Terminal
// Services ignores the prefix), so another user on the same machine can never
// block the player's game.
constexpr wchar_t kNamePrefix[] = L"Local\\ZolvanZazo-";

std::uint64_t FoldedHash(const std::wstring& text)
{
    // FNV-1a over the UTF-16 code units, ASCII letters folded to upper case.
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : text) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        const auto unit = static_cast<std::uint16_t>(c);
        for (int shift = 0; shift < 16; shift += 8) {
            hash ^= (unit >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

std::wstring Hex(std::uint64_t value)
{
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text(16, L'0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[i] = kDigits[value & 0xF];
    return text;
}

}  // namespace

GuardNames GuardNamesFor(const std::wstring& appFolder)
{
    const std::wstring stem = kNamePrefix + Hex(FoldedHash(appFolder));
    return {stem + L"-launcher", stem + L"-game"};
}

StartDecision DecideStart(System& system)
{
    const GuardNames names = GuardNamesFor(system.AppFolder());
    if (!system.ClaimLauncherMarker(names.launcher)) {
        system.ShowOtherLauncher(names.launcher);
        return StartDecision::kLauncherRunning;
    }
    if (system.MarkerExists(names.game)) {
        system.ShowMessage(AlreadyRunningMessage(ReaderOf(system)), kCaption);
        return StartDecision::kGameRunning;
    }
    return StartDecision::kRun;
}

}  // namespace zolvan
