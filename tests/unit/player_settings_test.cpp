#include "emulator/player_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/texts.h"
#include "emulator/config_document.h"
#include "emulator/config_template.h"
#include "launch/launch_sequence.h"
#include "launch/player_settings_file.h"
#include "recording_system.h"

namespace zolvan {
namespace {

using testing::RecordingSystem;

const std::wstring kApp = L"C:\\Games\\Zolvan";
const std::wstring kFile = kApp + L"\\settings.txt";

// The template with each `from` replaced by its `to`, once, where it first stands.
std::wstring TemplateWith(const std::vector<std::pair<std::wstring, std::wstring>>& changes)
{
    std::wstring text = ConfigTemplate();
    for (const auto& [from, to] : changes) {
        const auto at = text.find(from);
        if (at == std::wstring::npos)
            return L"<not in the template: " + from + L">";
        text.replace(at, from.size(), to);
    }
    return text;
}

struct MergeCase {
    const char* name;
    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
    const wchar_t* file;
    std::vector<std::pair<std::wstring, std::wstring>> changes;  // none: the template as it is
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, ComposesTheTemplateWithThePlayersValues)
{
    const MergeCase& c = GetParam();
    const ParsedSettings parsed = ParsePlayerSettings(c.file);
    ASSERT_EQ(parsed.fault, SettingsFault::kNone) << "line " << parsed.faultLine;
    EXPECT_EQ(WithPlayerSettings(ConfigTemplate(), parsed.sections), TemplateWith(c.changes));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MergeTest,
    ::testing::Values(
        MergeCase{"empty_file", L"", {}},
        MergeCase{"comments_and_blank_lines", L"# Zolvan Zazo\r\n\r\n   # [sdl]\r\n\t\r\n#fullscreen=false", {}},
        MergeCase{"headers_without_settings", L"[sdl]\n[joystick]\n", {}},
        MergeCase{"the_templates_own_values", L"[sdl]\nfullscreen=true\noutput=surface\n", {}},
        MergeCase{"key_on_the_templates_line", L"[sdl]\r\nfullscreen=false\r\n",
                  {{L"fullscreen=true\r\n", L"fullscreen=false\r\n"}}},
        MergeCase{"lone_cr_line_ends", L"[sdl]\rfullscreen=false\r",
                  {{L"fullscreen=true\r\n", L"fullscreen=false\r\n"}}},
        MergeCase{"names_regardless_of_case_and_spaces", L"  [SDL]  \n  FullScreen =  false  \n",
                  {{L"fullscreen=true\r\n", L"fullscreen=false\r\n"}}},
        MergeCase{"a_key_of_another_section_alike",  // [gus] has rate too
                  L"[gus]\nrate=44100\n",
                  {{L"gus=true\r\nrate=22050\r\n", L"gus=true\r\nrate=44100\r\n"}}},
        MergeCase{"several_sections_in_any_order",
                  L"[mixer]\nprebuffer=40\nblocksize=4096\n[render]\naspect=true\n[sdl]\noutput=opengl\n",
                  {{L"output=surface\r\n", L"output=opengl\r\n"},
                   {L"aspect=false\r\n", L"aspect=true\r\n"},
                   {L"blocksize=2048\r\nprebuffer=10\r\n", L"blocksize=4096\r\nprebuffer=40\r\n"}}},
        MergeCase{"the_last_value_given_counts", L"[cpu]\ncycles=max\n[CPU]\nCycles=20000\n",
                  {{L"cycles=14500\r\n", L"cycles=20000\r\n"}}},
        MergeCase{"an_empty_value", L"[sdl]\nmapperfile=\n", {{L"mapperfile=mapper.txt\r\n", L"mapperfile=\r\n"}}},
        MergeCase{"a_key_the_template_lacks_ends_its_section",
                  L"[sdl]\nwindowresolution=1024x768\nfullscreen=false\n",
                  {{L"fullscreen=true\r\n", L"fullscreen=false\r\n"},
                   {L"mapperfile=mapper.txt\r\n\r\n", L"mapperfile=mapper.txt\r\nwindowresolution=1024x768\r\n\r\n"}}},
        MergeCase{"a_key_in_the_empty_section", L"[bios]\njoysticktype=none\n",
                  {{L"[bios]\r\n\r\n\r\n", L"[bios]\r\njoysticktype=none\r\n\r\n\r\n"}}},
        MergeCase{"a_section_the_template_lacks_before_autoexec",
                  L"[joystick]\njoysticktype=none\ntimed=false\n[serial]\nserial1=disabled\n",
                  {{L"ipx=false\r\n\r\n[autoexec]\r\n",
                    L"ipx=false\r\n\r\n[joystick]\r\njoysticktype=none\r\ntimed=false\r\n\r\n[serial]\r\nserial1=disabled"
                    L"\r\n\r\n[autoexec]\r\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerSettings, TheStartupLinesAndCleanUpStayAsTheyAre)
{
    const StartupValues values{L"E", L"E:\\", kApp, L"fr"};
    const PlayerSettings settings = ParsePlayerSettings(L"[sdl]\nfullscreen=false\n[joystick]\ntimed=false\n").sections;
    const std::wstring plain = ComposeConfigDocument(values);
    const std::wstring merged = ComposeConfigDocument(values, settings);
    const std::wstring merged_template = WithPlayerSettings(ConfigTemplate(), settings);
    EXPECT_EQ(merged.substr(0, merged_template.size()), merged_template);
    EXPECT_EQ(merged.substr(merged_template.size()), plain.substr(ConfigTemplate().size()));
}

// The release's file changes nothing as shipped; each of its settings, its #
// taken away, is one the merge puts into the document.
TEST(PlayerSettings, TheShippedFile)
{
    std::ifstream file(ZOLVAN_SHIPPED_SETTINGS, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    const auto noAnsi = [](const std::string&) { return std::wstring(L"<not UTF-8>"); };
    const std::wstring text = DecodeSettingsText(bytes, noAnsi);
    const ParsedSettings shipped = ParsePlayerSettings(text);
    ASSERT_EQ(shipped.fault, SettingsFault::kNone) << "line " << shipped.faultLine;
    EXPECT_EQ(WithPlayerSettings(ConfigTemplate(), shipped.sections), ConfigTemplate());

    std::wstring uncommented;
    std::vector<std::wstring> settings;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find(L'\n', at) + 1;
        std::wstring line = text.substr(at, end - at);
        at = end;
        if (line.size() > 1 && line[0] == L'#' && line[1] != L' ' && line.find(L'=') != std::wstring::npos) {
            line.erase(0, 1);
            settings.push_back(line);
        }
        uncommented += line;
    }
    ASSERT_GE(settings.size(), 5u);
    const ParsedSettings all = ParsePlayerSettings(uncommented);
    ASSERT_EQ(all.fault, SettingsFault::kNone) << "line " << all.faultLine;
    const std::wstring document = WithPlayerSettings(ConfigTemplate(), all.sections);
    for (const std::wstring& setting : settings)
        EXPECT_NE(document.find(L"\r\n" + setting), std::wstring::npos) << ::testing::PrintToString(setting);
}

struct RefusalCase {
    const char* name;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
    const wchar_t* file;
    SettingsFault fault;
    int line;
    const wchar_t* text;
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, NamesTheLine)
{
    const RefusalCase& c = GetParam();
    const ParsedSettings parsed = ParsePlayerSettings(c.file);
    EXPECT_EQ(parsed.fault, c.fault);
    EXPECT_EQ(parsed.faultLine, c.line);
    EXPECT_EQ(parsed.faultText, c.text);
}

constexpr auto kNotALine = SettingsFault::kNotASettingsLine;

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusalTest,
    ::testing::Values(
        RefusalCase{"a_key_without_value", L"[sdl]\r\nfullscreen\r\n", kNotALine, 2, L"fullscreen"},
        RefusalCase{"a_setting_before_any_section", L"# window\nfullscreen=false\n", kNotALine, 2,
                    L"fullscreen=false"},
        RefusalCase{"a_header_not_closed", L"[sdl\n", kNotALine, 1, L"[sdl"},
        RefusalCase{"a_header_with_more_after_it", L"[sdl] # screen\n", kNotALine, 1, L"[sdl] # screen"},
        RefusalCase{"an_empty_header", L"[ ]\n", kNotALine, 1, L"[ ]"},
        RefusalCase{"a_value_without_key", L"[sdl]\n = true\n", kNotALine, 2, L" = true"},
        RefusalCase{"a_key_of_two_words", L"[sdl]\nfull screen=true\n", kNotALine, 2, L"full screen=true"},
        RefusalCase{"another_kind_of_comment", L"[sdl]\n; window\n", kNotALine, 2, L"; window"},
        RefusalCase{"the_last_line_without_line_end", L"[sdl]\r\n\r\nwindow", kNotALine, 3, L"window"},
        RefusalCase{"after_lone_cr_line_ends", L"[sdl]\r\rwindow\r", kNotALine, 3, L"window"},
        RefusalCase{"after_mixed_line_ends", L"[sdl]\r\n# a\rfullscreen=true\n\rwindow\r\n", kNotALine, 5,
                    L"window"},
        RefusalCase{"the_first_of_two_faults", L"[autoexec]\nwindow\n", SettingsFault::kAutoexec, 1, L"[autoexec]"},
        RefusalCase{"autoexec_in_any_case", L"[sdl]\nfullscreen=false\n\n [AutoExec] \nmount c c:\\\n",
                    SettingsFault::kAutoexec, 4, L" [AutoExec] "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerSettings, DecodesWhatNotepadSaves)
{
    // The fake code page reads a byte as the character of that number.
    const auto ansi = [](const std::string& bytes) {
        std::wstring text = L"ansi:";
        for (char c : bytes)
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return text;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"utf8_with_mark", "\xEF\xBB\xBF[sdl]\r\n", L"[sdl]\r\n"},
        {"utf8_without_mark", "captures=Spi\xC3\xA9l \xE2\x82\xAC", L"captures=Spi\u00e9l \u20ac"},
        {"plain_ascii", "[sdl]\nfullscreen=false\n", L"[sdl]\nfullscreen=false\n"},
        {"ansi", "captures=Spi\xE9l", L"ansi:captures=Spi\u00e9l"},
        {"ansi_after_a_mark", "\xEF\xBB\xBF\xE9", L"ansi:\u00e9"},
        {"utf8_cut_short", "a\xC3", L"ansi:a\u00c3"},
        {"utf8_too_long", "\xC0\xAF", L"ansi:\u00c0\u00af"},
        {"utf16_with_mark", std::string("\xFF\xFE[\0s\0]\0", 8), L"[s]"},
        {"utf16_big_endian_with_mark", std::string("\xFE\xFF\0[\x20\xAC\0]", 8), L"[\u20ac]"},
        // U+1F3AE is D83C DFAE; a surrogate without its partner stays as it is.
        {"utf16_surrogate_pair", "\xFF\xFE\x3C\xD8\xAE\xDF", L"\U0001F3AE"},
        {"utf16_big_endian_surrogate_pair", "\xFE\xFF\xD8\x3C\xDF\xAE", L"\U0001F3AE"},
        {"utf16_high_surrogate_alone", std::string("\xFF\xFE\x3C\xD8=\0", 6), L"\xD83C="},
        {"utf16_low_surrogate_alone", std::string("\xFF\xFE=\0\xAE\xDF", 6), L"=\xDFAE"},
        {"utf16_surrogates_reversed", "\xFF\xFE\xAE\xDF\x3C\xD8", L"\xDFAE\xD83C"},
        {"utf16_high_surrogate_at_the_end", "\xFF\xFE\x3C\xD8", L"\xD83C"},
        {"utf16_two_highs_then_a_low", "\xFF\xFE\x3C\xD8\x3C\xD8\xAE\xDF", L"\xD83C\U0001F3AE"},
        {"empty", "", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeSettingsText(c.bytes, ansi), c.text);
    }
}

// `text` as Notepad saves it: "Unicode" is little-endian, "UTF-16 BE" big.
std::string Utf16File(const std::u16string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// A character beyond the BMP, in a comment or a setting, reads from either
// UTF-16 as from UTF-8: the same text, so the same settings and document,
// and through the seam the same calls, a refusal where the code page lacks it.
TEST(PlayerSettings, Utf16BeyondTheBmpReadsAsUtf8)
{
    const auto noAnsi = [](const std::string&) { return std::wstring(L"<not UTF-8>"); };
    const struct {
        const char* name;
        std::string utf8;
        std::u16string text;
    } files[] = {
        {"in_a_comment", "# Zolvan \xF0\x9F\x8E\xAE\r\n[sdl]\r\nfullscreen=false\r\n",
         u"# Zolvan \U0001F3AE\r\n[sdl]\r\nfullscreen=false\r\n"},
        {"in_a_value", "[dosbox]\r\ncaptures=caps\xF0\x9F\x8E\xAE\r\n", u"[dosbox]\r\ncaptures=caps\U0001F3AE\r\n"},
    };
    for (const auto& file : files)
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(file.name) + (bigEndian ? " big-endian" : " little-endian"));
            const std::string utf16 = Utf16File(file.text, bigEndian);
            const std::wstring text = DecodeSettingsText(utf16, noAnsi);
            EXPECT_EQ(text, DecodeSettingsText(file.utf8, noAnsi));
            EXPECT_EQ(WithPlayerSettings(ConfigTemplate(), ParsePlayerSettings(text).sections),
                      WithPlayerSettings(ConfigTemplate(),
                                         ParsePlayerSettings(DecodeSettingsText(file.utf8, noAnsi)).sections));

            RecordingSystem fromUtf8;
            fromUtf8.contents[kFile] = file.utf8;
            RecordingSystem fromUtf16;
            fromUtf16.contents[kFile] = utf16;
            EXPECT_EQ(ReadPlayerSettings(fromUtf16, kApp).has_value(), ReadPlayerSettings(fromUtf8, kApp).has_value());
            EXPECT_EQ(fromUtf16.calls, fromUtf8.calls);
        }
}

// Read through the seam, each refusal told once, naming the file and line.
TEST(PlayerSettingsFile, TellsThePlayerWhatKeepsTheGameFromStarting)
{
    const struct {
        const char* name;
        std::string content;       // none: no file
        std::wstring unopenable;   // OpenReadable's reason
        std::wstring message;      // its first paragraph; none: the file serves
    } cases[] = {
        {"no_file", {}, {}, {}},
        {"an_empty_file", "", {}, {}},
        {"a_good_file", "[sdl]\nfullscreen=false\n", {}, {}},
        {"not_openable", "[sdl]\n", L"Access is denied.",
         L"The settings file " + kFile + L" could not be read, so Zolvan Zazo cannot start."},
        {"too_large", std::string(1024 * 1024 + 1, '#'), {},
         L"The settings file " + kFile + L" could not be read, so Zolvan Zazo cannot start."},
        {"a_bad_line", "[sdl]\r\n\r\nwindow\r\n", {},
         L"Line 3 of the settings file " + kFile + L" is not one that Zolvan Zazo can read, so the game cannot "
         L"start:"},
        {"a_bad_line_in_utf16_big_endian", Utf16File(u"[sdl]\r\n\r\nwindow\r\n", true), {},
         L"Line 3 of the settings file " + kFile + L" is not one that Zolvan Zazo can read, so the game cannot "
         L"start:"},
        {"autoexec", "[autoexec]\r\n", {},
         L"Line 1 of the settings file " + kFile + L" begins an [autoexec] section, so Zolvan Zazo cannot start."},
        {"beyond_the_code_page", "# \xD0\x96 is fine here\n[dosbox]\ncaptures=\xD0\x96\n", {},
         L"Line 3 of the settings file " + kFile + L" has letters that DOSBox cannot read, so Zolvan Zazo cannot "
         L"start:"},
        {"a_lone_surrogate_in_utf16", Utf16File(u"# \xD83C fine here\n[dosbox]\ncaptures=\xDFAE\n", false), {},
         L"Line 3 of the settings file " + kFile + L" has letters that DOSBox cannot read, so Zolvan Zazo cannot "
         L"start:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSystem system;
        if (std::string(c.name) != "no_file")
            system.contents[kFile] = c.content;
        if (!c.unopenable.empty())
            system.unopenable[kFile] = c.unopenable;
        const auto settings = ReadPlayerSettings(system, kApp);
        const auto messages = system.CallsOf(L"message ");
        if (c.message.empty()) {
            EXPECT_TRUE(settings.has_value());
            EXPECT_TRUE(messages.empty());
            continue;
        }
        EXPECT_FALSE(settings.has_value());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(L"message Zolvan Zazo: " + c.message + L"\r\n\r\n", 0), 0u) << messages[0];
    }
}

// A refusal comes before anything else: nothing removed, nothing copied,
// dosbox.conf neither written nor started from.
TEST(PlayerSettingsFile, ARefusalEndsTheLaunchBeforeItDoesAnything)
{
    RecordingSystem system;
    system.language = Language::kFrench;
    for (const auto& entry : {L"E:\\QEB\\ZOLQEB.EXE", L"C:\\Games\\Zolvan\\ZOLVAN.INI"})
        system.files[entry] = 10;
    system.contents[kFile] = "[sdl]\nfenetre\n";
    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
    ASSERT_EQ(system.calls.size(), 4u);
    EXPECT_EQ(system.calls[0], L"stop timer");
    EXPECT_EQ(system.calls[1], L"length " + kFile);
    EXPECT_EQ(system.calls[2], L"open " + kFile);
    EXPECT_EQ(system.calls[3].rfind(L"message Zolvan Zazo: La ligne 2 du fichier de réglages " + kFile, 0), 0u);
    EXPECT_TRUE(system.files.count(kApp + L"\\ZOLVAN.INI"));
}

}  // namespace
}  // namespace zolvan
