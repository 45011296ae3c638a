#include "emulator/player_settings.h"

#include <cstdint>
#include <optional>

namespace zolvan {

namespace {

constexpr wchar_t kLineEnd[] = L"\r\n";
constexpr wchar_t kStartupSection[] = L"autoexec";

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::wstring Trimmed(const std::wstring& text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && IsBlank(text[first]))
        ++first;
    while (end > first && IsBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

// DOSBox compares names with strcasecmp, which folds ASCII letters only.
bool SameName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

template <typename Named>
Named* FindNamed(std::vector<Named>& list, const std::wstring& name, std::wstring Named::*field)
{
    for (Named& item : list)
        if (SameName(item.*field, name))
            return &item;
    return nullptr;
}

// A character beyond the BMP is a surrogate pair where wchar_t has 16 bits
// (Windows) and one unit where it has 32 (Linux), as the system's own text
// functions hold it.
void AppendCodePoint(std::wstring& text, std::uint32_t code)
{
    if (sizeof(wchar_t) == 2 && code > 0xFFFF) {
        text += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
        text += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        text += static_cast<wchar_t>(code);
    }
}

// The text of strict UTF-8, or nothing when the bytes are not that.
std::optional<std::wstring> FromUtf8(const std::string& bytes, std::size_t from)
{
    std::wstring text;
    for (std::size_t at = from; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const int more = lead < 0x80              ? 0
                         : (lead & 0xE0) == 0xC0 ? 1
                         : (lead & 0xF0) == 0xE0 ? 2
                         : (lead & 0xF8) == 0xF0 ? 3
                                                 : -1;
        if (more < 0 || at + more >= bytes.size())
            return std::nullopt;
        std::uint32_t code = more == 0 ? lead : lead & (0x3F >> more);
        for (int i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        AppendCodePoint(text, code);
        at += more + 1;
    }
    return text;
}

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The text of UTF-16 after its byte order mark: a surrogate pair is the one
// character it stands for, as in the same file in UTF-8. A surrogate without
// its partner stays as it is: no character set holds it, so the line that
// has it is refused where it would go into dosbox.conf (a comment goes
// nowhere), rather than read as a character the player did not write.
std::wstring FromUtf16(const std::string& bytes, bool bigEndian)
{
    const auto unitAt = [&](std::size_t at) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    std::wstring text;
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        const std::uint32_t unit = unitAt(at);
        if (IsHighSurrogate(unit) && at + 3 < bytes.size() && IsLowSurrogate(unitAt(at + 2))) {
            AppendCodePoint(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00));
            at += 2;
        } else {
            text += static_cast<wchar_t>(unit);
        }
    }
    return text;
}

std::wstring SettingLine(const std::wstring& key, const std::wstring& value)
{
    return key + L"=" + value + kLineEnd;
}

// The template as its sections: whatever comes before the first header, then
// each header line with the lines up to the next one.
struct TemplateSection {
    std::wstring name;
    std::vector<std::wstring> lines;  // each with its line end; the header first
};

std::vector<TemplateSection> SectionsOf(const std::wstring& text)
{
    std::vector<TemplateSection> sections(1);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(L'\n', at);
        end = end == std::wstring::npos ? text.size() : end + 1;
        const std::wstring line = text.substr(at, end - at);
        if (!line.empty() && line.front() == L'[') {
            const std::size_t close = line.find(L']');
            sections.push_back({line.substr(1, close == std::wstring::npos ? 0 : close - 1), {}});
        }
        sections.back().lines.push_back(line);
        at = end;
    }
    return sections;
}

}  // namespace

ParsedSettings ParsePlayerSettings(const std::wstring& text)
{
    ParsedSettings parsed;
    PlayerSection* current = nullptr;
    int number = 0;
    for (std::size_t at = 0; at <= text.size();) {
        // A lone CR, as old Mac editors saved, ends a line as CR LF and LF do.
        std::size_t end = text.find_first_of(L"\r\n", at);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring raw = text.substr(at, end - at);
        at = text.compare(end, 2, L"\r\n") == 0 ? end + 2 : end + 1;
        ++number;
        const std::wstring line = Trimmed(raw);
        const auto refuse = [&](SettingsFault fault) {
            parsed.fault = fault;
            parsed.faultLine = number;
            parsed.faultText = raw;
            return parsed;
        };

        if (line.empty() || line.front() == L'#')
            continue;
        if (line.front() == L'[') {
            if (line.back() != L']' || line.size() < 3)
                return refuse(SettingsFault::kNotASettingsLine);
            const std::wstring name = Trimmed(line.substr(1, line.size() - 2));
            if (name.empty() || name.find_first_of(L"[] \t=") != std::wstring::npos)
                return refuse(SettingsFault::kNotASettingsLine);
            if (SameName(name, kStartupSection))
                return refuse(SettingsFault::kAutoexec);
            current = FindNamed(parsed.sections, name, &PlayerSection::name);
            if (!current) {
                parsed.sections.push_back({name, {}, number});
                current = &parsed.sections.back();
            }
            continue;
        }
        const std::size_t equals = line.find(L'=');
        if (!current || equals == std::wstring::npos)
            return refuse(SettingsFault::kNotASettingsLine);
        const std::wstring key = Trimmed(line.substr(0, equals));
        if (key.empty() || key.find_first_of(L"[] \t#") != std::wstring::npos)
            return refuse(SettingsFault::kNotASettingsLine);
        const std::wstring value = Trimmed(line.substr(equals + 1));
        if (PlayerSetting* known = FindNamed(current->settings, key, &PlayerSetting::key))
            *known = {key, value, number};
        else
            current->settings.push_back({key, value, number});
    }
    return parsed;
}

std::wstring DecodeSettingsText(const std::string& bytes,
                                const std::function<std::wstring(const std::string&)>& fromAnsi)
{
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        if (auto text = FromUtf8(bytes, 3))
            return *text;
        return fromAnsi(bytes.substr(3));
    }
    if (bytes.rfind("\xFF\xFE", 0) == 0)
        return FromUtf16(bytes, false);
    if (bytes.rfind("\xFE\xFF", 0) == 0)
        return FromUtf16(bytes, true);
    if (auto text = FromUtf8(bytes, 0))
        return *text;
    return fromAnsi(bytes);
}

std::wstring WithPlayerSettings(const std::wstring& settingsTemplate, const PlayerSettings& settings)
{
    std::vector<TemplateSection> sections = SectionsOf(settingsTemplate);
    std::wstring document;
    for (TemplateSection& section : sections) {
        const bool startup = SameName(section.name, kStartupSection);
        if (startup) {
            // The template's sections are parted by a blank line, and so are
            // the player's added before the start-up lines.
            for (const PlayerSection& added : settings) {
                if (added.settings.empty() ||
                    FindNamed(sections, added.name, &TemplateSection::name))
                    continue;
                document += L"[" + added.name + L"]" + kLineEnd;
                for (const PlayerSetting& setting : added.settings)
                    document += SettingLine(setting.key, setting.value);
                document += kLineEnd;
            }
        }
        const PlayerSection* player = nullptr;
        for (const PlayerSection& candidate : settings)
            if (!section.name.empty() && SameName(candidate.name, section.name))
                player = &candidate;
        if (!player || startup) {
            for (const std::wstring& line : section.lines)
                document += line;
            continue;
        }
        std::vector<bool> used(player->settings.size());
        std::size_t lastFilled = 0;  // the header's, or the last setting's
        for (std::size_t i = 1; i < section.lines.size(); ++i) {
            std::wstring& line = section.lines[i];
            const std::size_t equals = line.find(L'=');
            if (equals == std::wstring::npos)
                continue;
            lastFilled = i;
            const std::wstring key = line.substr(0, equals);
            for (std::size_t s = 0; s < player->settings.size(); ++s)
                if (SameName(player->settings[s].key, key)) {
                    line = SettingLine(key, player->settings[s].value);
                    used[s] = true;
                }
        }
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            document += section.lines[i];
            if (i == lastFilled)
                for (std::size_t s = 0; s < player->settings.size(); ++s)
                    if (!used[s])
                        document += SettingLine(player->settings[s].key, player->settings[s].value);
        }
    }
    return document;
}

}  // namespace zolvan
