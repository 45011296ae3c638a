// The player's own settings: a file in DOSBox's format whose values replace
// the template's in dosbox.conf, which is written anew at every start, so
// that a change the player makes stays.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zolvan {

struct PlayerSetting {
    std::wstring key;    // as the player spelled it
    std::wstring value;  // without the spaces around it
    int line = 0;        // in the file, from 1
};

struct PlayerSection {
    std::wstring name;  // as the player first spelled it, without brackets
    std::vector<PlayerSetting> settings;
    int line = 0;
};

// In the order of their first header; a section or key given twice is one,
// and its last value counts, as in DOSBox.
using PlayerSettings = std::vector<PlayerSection>;

enum class SettingsFault {
    kNone,
    kNotASettingsLine,  // none of "[section]", "key=value" under a section, "# comment", blank
    kAutoexec,          // its lines would run around the game's start and its clean-up
};

struct ParsedSettings {
    PlayerSettings sections;
    SettingsFault fault = SettingsFault::kNone;
    int faultLine = 0;          // from 1
    std::wstring faultText{};   // that line, without its line end
};

// The file's lines end in CR LF, LF or a lone CR; spaces and tabs around a
// line, a name, a key or a value do not count, as DOSBox reads them.
ParsedSettings ParsePlayerSettings(const std::wstring& text);

// The text of the file's bytes: UTF-8, with or without its byte order mark,
// or UTF-16, little- or big-endian, with its mark, as Notepad saves them;
// any other bytes are in the ANSI code page, which `fromAnsi` reads.
std::wstring DecodeSettingsText(const std::string& bytes,
                                const std::function<std::wstring(const std::string&)>& fromAnsi);

// `settingsTemplate` (sections of "key=value" lines, "[autoexec]" last) with
// the player's values: on the template's line for a key it has, at the end
// of its section for one it lacks, and a section it lacks, with its keys,
// before "[autoexec]". Names match regardless of case, as DOSBox matches them.
std::wstring WithPlayerSettings(const std::wstring& settingsTemplate, const PlayerSettings& settings);

}  // namespace zolvan
