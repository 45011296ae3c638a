#include "launch/player_settings_file.h"

#include "base/paths.h"
#include "base/texts.h"

namespace zolvan {

namespace {

// A settings file is a few lines; one far larger is not one.
constexpr std::uint64_t kMostBytes = 1024 * 1024;

// The file's lines that go into dosbox.conf, which is written in the ANSI
// code page: the first that the code page cannot hold, with its number.
std::optional<std::pair<int, std::wstring>> FirstBeyondCodePage(System& system, const PlayerSettings& settings)
{
    std::optional<std::pair<int, std::wstring>> first;
    const auto check = [&](int line, const std::wstring& text) {
        if (!system.AnsiLength(text) && (!first || line < first->first))
            first = {line, text};
    };
    for (const PlayerSection& section : settings) {
        check(section.line, L"[" + section.name + L"]");
        for (const PlayerSetting& setting : section.settings)
            check(setting.line, setting.key + L"=" + setting.value);
    }
    return first;
}

}  // namespace

std::optional<PlayerSettings> ReadPlayerSettings(System& system, const std::wstring& appFolder)
{
    const std::wstring path = InFolder(appFolder, kPlayerSettingsTail);
    if (!system.FileLength(path))
        return PlayerSettings{};
    const Reader reader = ReaderOf(system);

    OpenedFile opened = system.OpenReadable(path);
    if (!opened.file) {
        system.ShowMessage(SettingsNotReadMessage(reader, path, opened.reason), kCaption);
        return std::nullopt;
    }
    const std::uint64_t size = opened.file->Size();
    if (size > kMostBytes) {
        system.ShowMessage(SettingsTooLargeMessage(reader, path), kCaption);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0) {
        if (Outcome read = opened.file->ReadAt(0, bytes.data(), bytes.size()); !read.ok()) {
            system.ShowMessage(SettingsNotReadMessage(reader, path, read.reason), kCaption);
            return std::nullopt;
        }
    }
    opened.file.reset();

    const std::wstring text = DecodeSettingsText(bytes, [&](const std::string& ansi) { return system.FromAnsi(ansi); });
    ParsedSettings parsed = ParsePlayerSettings(text);
    if (parsed.fault != SettingsFault::kNone) {
        const SettingsLineTrouble trouble = parsed.fault == SettingsFault::kAutoexec
                                                ? SettingsLineTrouble::kAutoexec
                                                : SettingsLineTrouble::kNotReadable;
        system.ShowMessage(SettingsLineMessage(reader, path, parsed.faultLine, parsed.faultText, trouble),
                           kCaption);
        return std::nullopt;
    }
    if (const auto beyond = FirstBeyondCodePage(system, parsed.sections)) {
        system.ShowMessage(SettingsLineMessage(reader, path, beyond->first, beyond->second,
                                               SettingsLineTrouble::kBeyondCodePage),
                           kCaption);
        return std::nullopt;
    }
    return std::move(parsed.sections);
}

}  // namespace zolvan
