// What the player reads, in each language: every sentence rendered with
// sample fields. English must read exactly as it always has; a translation
// must fill every field it is given and keep the system's reason in a
// paragraph of its own.
#include "base/texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace zolvan {
namespace {

const std::wstring kReason = L"<the system's reason>";
const std::wstring kAppFile = L"C:\\Games\\Zolvan\\MISC\\AUDIO.BIN";
const std::wstring kCdFile = L"E:\\QEB\\GLOM\\GLO.MAP";
const std::wstring kImage = L"C:\\Games\\Zolvan\\ZOLVAN.CUE";
const std::wstring kSettings = L"C:\\Games\\Zolvan\\settings.txt";

struct Sentence {
    const char* name;
    std::function<std::wstring(const Reader&)> render;
    std::wstring english;
    std::vector<std::wstring> fields;  // the values each language must show
    bool hasReason;
    bool linuxOnly = false;  // shown by the Linux launcher alone, and written for it
};

Reader ReaderFor(const Sentence& s, Language language)
{
    return Reader(language, s.linuxOnly ? kLinuxPlatform : kWindowsPlatform);
}

const std::vector<Sentence>& Sentences()
{
    static const std::vector<Sentence> sentences = {
        {"status", [](const Reader& l) { return StatusText(l.language); }, L"Please wait... Loading game files", {}, false},
        {"missing_cd", [](const Reader& l) { return MissingCdMessage(l.language); }, L"Please insert the CD of Zolvan Zazo and try again.", {}, false},
        {"already_running", [](const Reader& l) { return AlreadyRunningMessage(l.language); }, L"Zolvan Zazo is already running.", {}, false},
        {"folder_not_created",
         [](const Reader& l) { return FolderNotCreatedMessage(l, L"C:\\Games\\Zolvan\\GLOM", kReason); },
         L"The game folder C:\\Games\\Zolvan\\GLOM is missing and could not be created, so Zolvan Zazo cannot "
         L"start.\r\n\r\n<the system's reason>",
         {L"C:\\Games\\Zolvan\\GLOM"}, true},
        {"config_not_written",
         [](const Reader& l) { return ConfigNotWrittenMessage(l, L"C:\\Games\\Zolvan\\dosbox.conf", kReason); },
         L"The file C:\\Games\\Zolvan\\dosbox.conf could not be written, so Zolvan Zazo cannot start.\r\n\r\n"
         L"<the system's reason>",
         {L"C:\\Games\\Zolvan\\dosbox.conf"}, true},
        {"emulator_not_started",
         [](const Reader& l) { return EmulatorNotStartedMessage(l, L"C:\\Games\\Zolvan\\dosbox.exe", kReason); },
         L"DOSBox could not be started from C:\\Games\\Zolvan\\dosbox.exe.\r\n\r\n<the system's reason>",
         {L"C:\\Games\\Zolvan\\dosbox.exe"}, true},
        {"folder_not_writable",
         [](const Reader& l) { return FolderNotWritableMessage(l, L"C:\\Program Files\\Zolvan", kReason); },
         L"Windows does not let Zolvan Zazo write in its folder C:\\Program Files\\Zolvan, so the game cannot "
         L"start.\r\n\r\n<the system's reason>\r\n\r\nPlease move the folder to one of your own, for example "
         L"C:\\Games\\Zolvan, and start Zolvan.exe from there.",
         {L"C:\\Program Files\\Zolvan", L"Zolvan.exe"}, true},
        {"no_dos_name", [](const Reader& l) { return NoDosNameMessage(l, L"C:\\Games\\Zolvan"); },
         L"DOSBox cannot use the folder C:\\Games\\Zolvan, whose path is too long or has letters that DOSBox "
         L"cannot read, so Zolvan Zazo cannot start.\r\n\r\nPlease move the folder to a shorter path, for "
         L"example C:\\Games\\Zolvan, or rename it with plain letters, and start Zolvan.exe from there.",
         {L"C:\\Games\\Zolvan", L"Zolvan.exe"}, false},
        {"not_enough_space",
         [](const Reader& l) { return NotEnoughSpaceMessage(l, L"D:\\Spiele\\Zolvan", 3040870, 1258291); },
         L"There is not enough free space on drive D: for the game files of Zolvan Zazo, so the game cannot "
         L"start. They need 2.9 MB in D:\\Spiele\\Zolvan, and 1.1 MB are free.\r\n\r\nPlease free some space "
         L"on drive D: and start Zolvan.exe again. The game files are deleted again when the game ends.",
         {L"D:\\Spiele\\Zolvan", L"D:"}, false},
        {"cd_file_not_read", [](const Reader& l) { return CdFileNotReadMessage(l, kCdFile, kReason); },
         L"The file E:\\QEB\\GLOM\\GLO.MAP could not be read from the CD, so Zolvan Zazo cannot start.\r\n\r\n"
         L"<the system's reason>\r\n\r\nThe CD may be dirty or scratched. Please wipe it clean with a soft, "
         L"dry cloth, from the middle outwards, and start Zolvan.exe again.",
         {kCdFile, L"Zolvan.exe"}, true},
        {"cd_gone", [](const Reader& l) { return CdGoneMessage(l, kCdFile, kReason); },
         L"The CD of Zolvan Zazo is no longer in drive E:, so the file E:\\QEB\\GLOM\\GLO.MAP could not be "
         L"copied and the game cannot start.\r\n\r\n<the system's reason>\r\n\r\nPlease put the CD back in "
         L"and start Zolvan.exe again.",
         {kCdFile, L"E:"}, true},
        {"copy_disk_full",
         [](const Reader& l) { return CopyNotWrittenMessage(l, kAppFile, kReason, WriteTrouble::kDiskFull); },
         L"The file C:\\Games\\Zolvan\\MISC\\AUDIO.BIN could not be written, so Zolvan Zazo cannot start.\r\n\r\n"
         L"<the system's reason>\r\n\r\nPlease free some space on drive C: and start Zolvan.exe again.",
         {kAppFile, L"C:", L"Zolvan.exe"}, true},
        {"copy_in_use",
         [](const Reader& l) { return CopyNotWrittenMessage(l, kAppFile, kReason, WriteTrouble::kInUse); },
         L"The file C:\\Games\\Zolvan\\MISC\\AUDIO.BIN could not be written, so Zolvan Zazo cannot start.\r\n\r\n"
         L"<the system's reason>\r\n\r\nAnother program is using the file. Please close that program and start "
         L"Zolvan.exe again.",
         {kAppFile, L"Zolvan.exe"}, true},
        {"copy_other",
         [](const Reader& l) { return CopyNotWrittenMessage(l, kAppFile, kReason, WriteTrouble::kOther); },
         L"The file C:\\Games\\Zolvan\\MISC\\AUDIO.BIN could not be written, so Zolvan Zazo cannot start.\r\n\r\n"
         L"<the system's reason>",
         {kAppFile}, true},
        {"several_images",
         [](const Reader& l) { return SeveralImagesMessage(l, L"C:\\Games\\Zolvan", {L"a.cue", L"b.ISO"}); },
         L"The folder C:\\Games\\Zolvan holds more than one CD image:\r\na.cue\r\nb.ISO\r\n\r\nZolvan Zazo plays "
         L"from one image only. Please keep the image of the Zolvan Zazo CD in the folder, move the others "
         L"elsewhere, and start Zolvan.exe again.",
         {L"C:\\Games\\Zolvan", L"\r\na.cue\r\nb.ISO\r\n\r\n", L"Zolvan.exe"}, false},
        {"image_not_opened", [](const Reader& l) { return ImageNotOpenedMessage(l, kImage, kReason); },
         L"The CD image C:\\Games\\Zolvan\\ZOLVAN.CUE could not be opened, so Zolvan Zazo cannot start.\r\n\r\n"
         L"<the system's reason>",
         {kImage}, true},
        {"not_the_game_image", [](const Reader& l) { return NotTheGameImageMessage(l, kImage); },
         L"The CD image C:\\Games\\Zolvan\\ZOLVAN.CUE is not of the Zolvan Zazo CD: it holds no \\QEB\\ZOLQEB.EXE, "
         L"so the game cannot start.\r\n\r\nPlease put an image of the Zolvan Zazo CD in its place, or insert "
         L"the CD, and start Zolvan.exe again.",
         {kImage, L"\\QEB\\ZOLQEB.EXE", L"Zolvan.exe"}, false},
        {"image_file_missing",
         [](const Reader& l) { return ImageFileMissingMessage(l, kImage, L"Track 1.bin", L"D:\\Spiele"); },
         L"The CD image C:\\Games\\Zolvan\\ZOLVAN.CUE names the file Track 1.bin, which is not in "
         L"D:\\Spiele, so Zolvan Zazo cannot start.\r\n\r\nPlease put Track 1.bin beside the image, and "
         L"start Zolvan.exe again.",
         {kImage, L"Track 1.bin", L"D:\\Spiele", L"Zolvan.exe"}, false},
        {"broken_image", [](const Reader& l) { return BrokenImageMessage(l, kImage, ImageProblem::kDirectoryLoop); },
         L"The CD image C:\\Games\\Zolvan\\ZOLVAN.CUE cannot be read: a directory in it contains itself. Zolvan "
         L"Zazo cannot start from it.\r\n\r\nPlease make the image anew from the CD of Zolvan Zazo, or insert the "
         L"CD, and start Zolvan.exe again.",
         {kImage, L"Zolvan.exe"}, false},
        {"image_file_not_read",
         [](const Reader& l) { return ImageFileNotReadMessage(l, kImage, L"\\QEB\\GLOM\\GLO.MAP", kReason); },
         L"The file \\QEB\\GLOM\\GLO.MAP could not be read from the CD image C:\\Games\\Zolvan\\ZOLVAN.CUE, so "
         L"Zolvan Zazo cannot start.\r\n\r\n<the system's reason>\r\n\r\nPlease make the image anew from the CD "
         L"of Zolvan Zazo, or insert the CD, and start Zolvan.exe again.",
         {kImage, L"\\QEB\\GLOM\\GLO.MAP", L"Zolvan.exe"}, true},
        {"image_no_dos_name", [](const Reader& l) { return ImageNoDosNameMessage(l, kImage); },
         L"DOSBox cannot use the CD image C:\\Games\\Zolvan\\ZOLVAN.CUE, whose path is too long or has letters "
         L"that DOSBox cannot read, so Zolvan Zazo cannot start.\r\n\r\nPlease rename the image with a short "
         L"name of plain letters, such as ZOLVAN.ISO, or move the folder to a shorter path, for example "
         L"C:\\Games\\Zolvan, and start Zolvan.exe again.",
         {kImage, L"ZOLVAN.ISO", L"Zolvan.exe"}, false},
        {"unplayable_image", [](const Reader& l) { return UnplayableImageMessage(l, L"C:\\Games\\Zolvan\\ZOLVAN.ccd"); },
         L"The file C:\\Games\\Zolvan\\ZOLVAN.ccd is a CD image of a kind that DOSBox cannot play, so Zolvan Zazo "
         L"cannot start. DOSBox plays an ISO image, or a CUE sheet together with the files it names, such as a "
         L"BIN file.\r\n\r\nPlease make a CUE/BIN or ISO image from the CD of Zolvan Zazo, or, for a BIN file, "
         L"keep its CUE sheet beside it, or insert the CD, and start Zolvan.exe again.",
         {L"C:\\Games\\Zolvan\\ZOLVAN.ccd", L"CUE/BIN", L"ISO", L"Zolvan.exe"}, false},
        {"file_data_not_found", FileDataNotFoundReason, L"The file's data could not be found on the CD.", {}, false},
        {"settings_line_not_read",
         [](const Reader& l) {
             return SettingsLineMessage(l, kSettings, 12, L"fullscreen", SettingsLineTrouble::kNotReadable);
         },
         L"Line 12 of the settings file C:\\Games\\Zolvan\\settings.txt is not one that Zolvan Zazo can read, so "
         L"the game cannot start:\r\n\r\nfullscreen\r\n\r\nEach line must be a section such as [sdl], a setting "
         L"such as fullscreen=false below a section, a comment that begins with #, or empty. Please correct the "
         L"line, or put # in front of it, and start Zolvan.exe again.",
         {kSettings, L"12", L"\r\n\r\nfullscreen\r\n\r\n", L"[sdl]", L"fullscreen=false", L"#", L"Zolvan.exe"},
         false},
        {"settings_autoexec",
         [](const Reader& l) { return SettingsLineMessage(l, kSettings, 3, L"[autoexec]", SettingsLineTrouble::kAutoexec); },
         L"Line 3 of the settings file C:\\Games\\Zolvan\\settings.txt begins an [autoexec] section, so Zolvan "
         L"Zazo cannot start.\r\n\r\nZolvan Zazo writes the [autoexec] lines itself: they start the game and "
         L"delete its copied files when it ends. Please remove the section and its lines from the file, and start "
         L"Zolvan.exe again.",
         {kSettings, L"3", L"[autoexec]", L"Zolvan.exe"}, false},
        {"settings_beyond_code_page",
         [](const Reader& l) {
             return SettingsLineMessage(l, kSettings, 7, L"captures=\u0416", SettingsLineTrouble::kBeyondCodePage);
         },
         L"Line 7 of the settings file C:\\Games\\Zolvan\\settings.txt has letters that DOSBox cannot read, so "
         L"Zolvan Zazo cannot start:\r\n\r\ncaptures=\u0416\r\n\r\nPlease write the line in plain letters and "
         L"start Zolvan.exe again.",
         {kSettings, L"7", L"\r\n\r\ncaptures=\u0416\r\n\r\n", L"Zolvan.exe"}, false},
        {"settings_not_read", [](const Reader& l) { return SettingsNotReadMessage(l, kSettings, kReason); },
         L"The settings file C:\\Games\\Zolvan\\settings.txt could not be read, so Zolvan Zazo cannot start.\r\n"
         L"\r\n<the system's reason>\r\n\r\nPlease close the program that may be using it, or delete the file to "
         L"play with the usual settings, and start Zolvan.exe again.",
         {kSettings, L"Zolvan.exe"}, true},
        {"settings_too_large", [](const Reader& l) { return SettingsTooLargeMessage(l, kSettings); },
         L"The settings file C:\\Games\\Zolvan\\settings.txt could not be read, so Zolvan Zazo cannot start.\r\n"
         L"\r\nThe file is larger than 1 MB, far more than any settings file.\r\n\r\nPlease close the program "
         L"that may be using it, or delete the file to play with the usual settings, and start Zolvan.exe again.",
         {kSettings, L"1", L"Zolvan.exe"}, false},
        {"audio_file_unplayable", [](const Reader& l) { return AudioFileUnplayableMessage(l, kImage, L"Track 02.ogg"); },
         L"The CD image C:\\Games\\Zolvan\\ZOLVAN.CUE names the music file Track 02.ogg, which DOSBox cannot play: "
         L"it is not an Ogg Vorbis, Opus, FLAC, MP3, WAV or AIFF file, its sound is stored in a way DOSBox does not "
         L"decode (more than eight channels, or a WAV or AIFF file compressed in another way), or it is damaged. "
         L"Zolvan Zazo cannot start from it.\r\n\r\nPlease put the track in its place as an OGG, OPUS, FLAC, MP3, WAV or AIFF file, or make "
         L"the image anew from the CD of Zolvan Zazo, or insert the CD, and start Zolvan.exe again.",
         {kImage, L"Track 02.ogg", L"OPUS", L"AIFF", L"Zolvan.exe"}, false},
        {"cd_drive_refused", [](const Reader& l) { return CdDriveRefusedMessage(l, L"/dev/sr0", L"optical"); },
         L"Zolvan Zazo will start, but without its music: Linux does not let you read the CD drive /dev/sr0, "
         L"from which the game reads its music and some of its data.\r\n\r\nTo hear the music, please add "
         L"yourself to the group optical, whose members may read the drive. Type this line in a terminal, then "
         L"log out and back in, or restart the computer:\r\n\r\nsudo usermod -aG optical $USER\r\n\r\nOn a "
         L"Steam Deck, type it in Konsole in Desktop Mode; if you have never set a password there, first set one "
         L"with passwd.",
         {L"/dev/sr0", L"Linux", L"\r\n\r\nsudo usermod -aG optical $USER\r\n\r\n", L"Steam Deck", L"Konsole",
          L"passwd"},
         false, true},
        {"cd_drive_refused_no_group", [](const Reader& l) { return CdDriveRefusedMessage(l, L"/dev/sr0", L""); },
         L"Zolvan Zazo will start, but without its music: Linux does not let you read the CD drive /dev/sr0, "
         L"from which the game reads its music and some of its data.\r\n\r\nTo hear the music, please ask "
         L"whoever looks after this computer to let you read /dev/sr0.",
         {L"/dev/sr0", L"Linux"}, false, true},
    };
    return sentences;
}

std::size_t Count(const std::wstring& text, const std::wstring& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(Texts, EnglishReadsExactlyAsBefore)
{
    for (const Sentence& s : Sentences()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.render(ReaderFor(s, Language::kEnglish)), s.english);
    }
}

TEST(Texts, EveryLanguageFillsEveryFieldAndKeepsTheReasonApart)
{
    for (const Language language : kLanguages) {
        for (const Sentence& s : Sentences()) {
            SCOPED_TRACE(::testing::Message() << s.name << " in language " << static_cast<int>(language));
            const std::wstring text = s.render(ReaderFor(s, language));
            EXPECT_EQ(text.find_first_of(L"{}"), std::wstring::npos) << "a field left unfilled";
            std::vector<std::wstring> fields = s.fields;
            if (s.name == std::string("not_enough_space"))  // the figures, as the language writes them
                fields.insert(fields.end(), {MegabytesRoundedUp(language, 3040870),
                                             MegabytesRoundedDown(language, 1258291)});
            for (const std::wstring& value : fields)
                EXPECT_NE(text.find(value), std::wstring::npos) << "missing: " << ::testing::PrintToString(value);
            EXPECT_EQ(Count(text, kReason), s.hasReason ? 1u : 0u);
            if (s.hasReason) {
                EXPECT_NE(text.find(L"\r\n\r\n" + kReason), std::wstring::npos) << "the reason in its own paragraph";
            }
            EXPECT_EQ(Count(text, L"\r\n\r\n"), Count(s.english, L"\r\n\r\n")) << "paragraphs";
            EXPECT_EQ(Count(text, L"\r\n"), Count(s.english, L"\r\n")) << "lines";
            EXPECT_EQ(text.find(L"  "), std::wstring::npos) << "two spaces";
            EXPECT_EQ(text.find(L" \r"), std::wstring::npos) << "a space at a line's end";
            if (language != Language::kEnglish) {
                EXPECT_NE(text, s.english) << "not translated";
            }
        }
    }
}

// On Linux the same sentences name the Linux program, the system and a
// folder of the player's own as Linux has them, wherever Windows' name theirs.
TEST(Texts, OnLinuxTheSentencesNameLinuxThings)
{
    const std::pair<Language, const wchar_t*> examples[] = {
        {Language::kEnglish, L"~/Games/Zolvan"}, {Language::kFrench, L"~/Jeux/Zolvan"},
        {Language::kGerman, L"~/Spiele/Zolvan"}};
    for (const auto& [language, example] : examples) {
        std::size_t examples = 0;
        for (const Sentence& s : Sentences()) {
            if (s.linuxOnly)
                continue;  // no Windows sentence to compare it with
            SCOPED_TRACE(::testing::Message() << s.name << " in language " << static_cast<int>(language));
            const std::wstring windows = s.render(language);
            const std::wstring linux = s.render(Reader(language, kLinuxPlatform));
            EXPECT_EQ(linux.find_first_of(L"{}"), std::wstring::npos) << "a field left unfilled";
            EXPECT_EQ(Count(linux, L"zolvan"), Count(windows, L"Zolvan.exe"));
            EXPECT_EQ(Count(linux, L"Linux"), Count(windows, L"Windows"));
            // The sample fields keep their Windows paths; only the example changes.
            EXPECT_EQ(Count(linux, example) + Count(linux, L"C:\\"), Count(windows, L"C:\\"));
            examples += Count(linux, example);
        }
        EXPECT_EQ(examples, 3u);
    }
}

// What is wrong with a broken image, told in every language, each problem
// in words of its own.
TEST(Texts, EveryImageProblemIsToldApart)
{
    constexpr ImageProblem kLast = ImageProblem::kFileNameNotPlain;
    for (const Language language : kLanguages) {
        std::set<std::wstring> told;
        for (int problem = 0; problem <= static_cast<int>(kLast); ++problem) {
            const std::wstring text = BrokenImageMessage(language, kImage, static_cast<ImageProblem>(problem));
            EXPECT_TRUE(told.insert(text).second) << "problem " << problem << " in language " << int(language);
            EXPECT_EQ(text.find_first_of(L"{}"), std::wstring::npos);
        }
    }
}

// A folder may be named with braces: its name is not a field to fill.
TEST(Texts, BracesInAFieldStayAsTheyAre)
{
    for (const Language language : kLanguages) {
        const std::wstring text = FolderNotCreatedMessage(language, L"C:\\{reason}\\{folder}", L"Access is denied.");
        EXPECT_NE(text.find(L"C:\\{reason}\\{folder}"), std::wstring::npos) << ::testing::PrintToString(text);
        EXPECT_EQ(Count(text, L"Access is denied."), 1u);
    }
}

TEST(Texts, FiguresAndDrivesAsEachLanguageWritesThem)
{
    const struct {
        Language language;
        const wchar_t* up;
        const wchar_t* down;
        const wchar_t* drive;
    } cases[] = {
        {Language::kEnglish, L"2.9 MB", L"2.8 MB", L"drive C:"},
        {Language::kFrench, L"2,9 Mo", L"2,8 Mo", L"le lecteur C:"},
        {Language::kGerman, L"2,9 MB", L"2,8 MB", L"Laufwerk C:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        EXPECT_EQ(MegabytesRoundedUp(c.language, 3040870), c.up);
        EXPECT_EQ(MegabytesRoundedDown(c.language, 3040870), c.down);
        EXPECT_EQ(VolumeName(c.language, L"C:\\Games\\Zolvan"), c.drive);
        EXPECT_EQ(VolumeName(c.language, L"C:\\"), c.drive);
        EXPECT_EQ(VolumeName(c.language, L"\\\\server\\games\\Zolvan"), L"\\\\server\\games");
        EXPECT_EQ(VolumeName(c.language, L"\\\\server\\games"), L"\\\\server\\games");
    }
}

// A POSIX path names no drive: the messages name the mount point the caller
// gives (on Linux, from the seam), in every language, where a Windows path
// names its drive whatever is given.
TEST(Texts, AMountPointNamesTheDriveWhereThePathNamesNone)
{
    EXPECT_EQ(VolumeName(Language::kEnglish, L"/media/me/ZOLVAN ZAZO"), L"/media/me/ZOLVAN ZAZO");
    for (const Language language : kLanguages) {
        SCOPED_TRACE(static_cast<int>(language));
        const Reader linux(language, kLinuxPlatform);
        const std::wstring space = NotEnoughSpaceMessage(linux, L"/home/me/Games/Zolvan", 3040870, 1258291, L"/home");
        EXPECT_EQ(Count(space, L"/home/me/Games/Zolvan"), 1u) << "the folder, once";
        EXPECT_EQ(Count(space, L"/home"), 3u) << "the mount point, twice, and the folder on it";
        const std::wstring full = CopyNotWrittenMessage(linux, L"/home/me/Games/Zolvan/MISC/AUDIO.BIN", kReason,
                                                        WriteTrouble::kDiskFull, L"/home");
        EXPECT_EQ(Count(full, L"/home/me/Games/Zolvan/MISC/AUDIO.BIN"), 1u);
        EXPECT_EQ(Count(full, L"/home"), 2u) << "the mount point, and the file on it";
        const std::wstring gone = CdGoneMessage(linux, L"/media/me/CD/QEB/GLOM/GLO.MAP", kReason, L"/media/me/CD");
        EXPECT_EQ(Count(gone, L"/media/me/CD/QEB/GLOM/GLO.MAP"), 1u);
        EXPECT_EQ(Count(gone, L"/media/me/CD"), 2u) << "the mount point, and the file on it";
        // Windows' paths name their drive.
        EXPECT_EQ(NotEnoughSpaceMessage(language, L"C:\\Games\\Zolvan", 3040870, 1258291, L"C:\\"),
                  NotEnoughSpaceMessage(language, L"C:\\Games\\Zolvan", 3040870, 1258291));
        EXPECT_EQ(CdGoneMessage(language, kCdFile, kReason, L"E:\\"), CdGoneMessage(language, kCdFile, kReason));
    }
}

TEST(Texts, LanguageFollowsThePrimaryLanguageOfTheUsersOwn)
{
    const struct {
        std::uint16_t langId;
        Language language;
    } cases[] = {
        {0x040C, Language::kFrench},   // France
        {0x080C, Language::kFrench},   // Belgium
        {0x0C0C, Language::kFrench},   // Canada
        {0x100C, Language::kFrench},   // Switzerland
        {0x0407, Language::kGerman},   // Germany
        {0x0807, Language::kGerman},   // Switzerland
        {0x0C07, Language::kGerman},   // Austria
        {0x0409, Language::kEnglish},  // United States
        {0x0809, Language::kEnglish},  // United Kingdom
        {0x0410, Language::kEnglish},  // Italian: not one of the game's
        {0x0413, Language::kEnglish},  // Dutch
        {0x0000, Language::kEnglish},  // neutral
        {0x0C00, Language::kEnglish},  // a custom default, as language packs give
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageOfLangId(c.langId), c.language) << std::hex << c.langId;
}

}  // namespace
}  // namespace zolvan
