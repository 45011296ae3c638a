// A player without a CD drive: the launch finds an image of the CD in the app
// folder, stages the game files from it with its own reader, and has DOSBox
// mount it; a broken image is refused with one message before anything is
// written.
#include "launch/cd_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/paths.h"
#include "base/texts.h"
#include "disc/cue_sheet.h"
#include "audio_heads.h"
#include "iso_image.h"
#include "launch/image_lookup.h"
#include "launch/launch_sequence.h"
#include "recording_system.h"
#include "staging/manifest.h"

namespace zolvan {
namespace {

using testing::AsRawSectors;
using testing::MakeIso;
using testing::RecordedUtc;
using testing::RecordingSystem;

const std::wstring kApp = L"C:\\Games\\Zolvan";

// A few of the game's files, of distinct contents; SCENE.MAP spans sectors.
const std::map<std::string, std::string>& GameFiles()
{
    static const std::map<std::string, std::string> files = {
        {"QEB\\HMIDET.386", "hmi detect"},
        {"QEB\\ZOLQEB.EXE", "MZ the game"},
        {"QEB\\BRIX\\ZON_101\\SCENE.MAP", std::string(5000, 'm') + "end of the map"},
        {"QEB\\MISC\\FR.BIN", "fr"},
        {"QEB\\TRAKS\\FR\\VOICES.DAT", "voices"},
    };
    return files;
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring InApp(const std::wstring& name) { return kApp + L"\\" + name; }

std::wstring CdMountLine(const RecordingSystem& system)
{
    const std::wstring& conf = system.written.at(InApp(L"dosbox.conf"));
    const std::size_t at = conf.find(L"MOUNT ");
    const std::size_t start = conf.rfind(L"\r\n", at) + 2;
    return conf.substr(start, conf.find(L"\r\n", at) - start);
}

void ExpectStagedFromTheImage(const RecordingSystem& system)
{
    for (const auto& [path, bytes] : GameFiles()) {
        const std::wstring staged = InApp(Wide(path.substr(4)));
        ASSERT_TRUE(system.fedBytes.count(staged)) << path;
        EXPECT_EQ(system.fedBytes.at(staged), bytes) << path;
        EXPECT_EQ(system.fedDates.at(staged), RecordedUtc(bytes)) << path << ": dated as the image dates it";
    }
    EXPECT_EQ(system.fedBytes.size(), GameFiles().size()) << "only the files the image holds";
    EXPECT_TRUE(system.CallsOf(L"copy ").empty());
}

TEST(CdImage, AnIsoIsStagedFromAndMountedAtD)
{
    RecordingSystem system;
    system.contents[InApp(L"zolvan.iso")] = MakeIso(GameFiles());
    system.copyChunk = 1000;  // pieces that end inside sectors

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    ExpectStagedFromTheImage(system);
    EXPECT_EQ(CdMountLine(system), L"IMGMOUNT D \"C:\\Games\\Zolvan\\zolvan.iso\" -t iso");
    EXPECT_EQ(state.sLanguage, L"fr");
    EXPECT_EQ(system.progress.back().first, system.progress.back().second);
}

TEST(CdImage, ACueSheetsRawDataTrackIsStagedFromAndTheSheetMounted)
{
    RecordingSystem system;
    system.contents[InApp(L"Zolvan.cue")] =
        "FILE \"Zolvan.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
        "FILE \"Track 2.bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:00:00\r\n";
    system.contents[InApp(L"Zolvan.bin")] = AsRawSectors(MakeIso(GameFiles()));
    system.files[InApp(L"Track 2.bin")] = 4 * 2352;

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    ExpectStagedFromTheImage(system);
    EXPECT_EQ(CdMountLine(system), L"IMGMOUNT D \"C:\\Games\\Zolvan\\Zolvan.cue\" -t iso");
}

// Sheets whose music the emulator decodes: the launcher stages from the data
// track and mounts the sheet, whatever its extension.
TEST(CdImage, ASheetWithDecodedMusicIsOneImage)
{
    const std::string iso = MakeIso(GameFiles());
    const struct {
        const char* what;
        std::wstring sheet;
        std::string text;
        std::map<std::wstring, std::string> files;
    } rows[] = {
        {"an ISO and Ogg music named WAVE", L"Zolvan.cue",
         "FILE \"ZOLVAN.ISO\" BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n"
         "FILE \"Track 02.ogg\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n",
         {{L"ZOLVAN.ISO", iso}, {L"Track 02.ogg", testing::OggVorbisHead()}}},
        {"a digital re-release: its sheet .ins, its data track .gog", L"GAME.INS",
         "FILE \"GAME.GOG\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
         "FILE \"Track02.ogg\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n",
         {{L"GAME.GOG", AsRawSectors(iso)}, {L"Track02.ogg", testing::OggOpusHead()}}},
        {"a sheet .inst, each type word in its own letter case", L"game.inst",
         "FILE game.gog BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
         "FILE t2.mp3 mp3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
         "FILE t3.flac Flac\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n"
         "FILE t4.opus OPUS\nTRACK 04 AUDIO\nINDEX 01 00:00:00\n"
         "FILE t5.wav wav\nTRACK 05 AUDIO\nINDEX 01 00:00:00\n",
         {{L"game.gog", iso},
          {L"t2.mp3", testing::Mp3Head()},
          {L"t3.flac", testing::FlacHead()},
          {L"t4.opus", testing::OggOpusHead()},
          {L"t5.wav", testing::WaveHead()}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingSystem system;
        system.contents[InApp(row.sheet)] = row.text;
        for (const auto& [name, content] : row.files)
            system.contents[InApp(name)] = content;

        LaunchState state;
        EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
        ExpectStagedFromTheImage(system);
        EXPECT_EQ(CdMountLine(system), L"IMGMOUNT D \"" + InApp(row.sheet) + L"\" -t iso");
    }
}

TEST(CdImage, ACdInADriveWinsAndNoImageIsLookedFor)
{
    RecordingSystem system;
    system.contents[InApp(L"ZOLVAN.ISO")] = MakeIso(GameFiles());
    for (const auto& entry : StagingManifest())
        system.files[L"G:\\QEB\\" + entry.RelativePath()] = 10;

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    EXPECT_EQ(CdMountLine(system), L"MOUNT G G:\\ -t cdrom -usecd 1 -ioctl");
    EXPECT_TRUE(system.CallsOf(L"list ").empty());
    EXPECT_TRUE(system.CallsOf(L"open ").empty());
    EXPECT_TRUE(state.sCdImage.empty());
}

TEST(CdImage, AnImageBeyondTheCodePageIsMountedByItsShortPath)
{
    RecordingSystem system;
    const std::wstring image = InApp(L"Zolvan \u0417\u0430\u0437\u043e.iso");
    system.contents[image] = MakeIso(GameFiles());
    system.shortPaths[image] = InApp(L"ZOLVAN~1.ISO");

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    EXPECT_EQ(CdMountLine(system), L"IMGMOUNT D \"C:\\Games\\Zolvan\\ZOLVAN~1.ISO\" -t iso");
    EXPECT_EQ(system.CallsOf(L"open "), std::vector<std::wstring>{L"open " + InApp(L"ZOLVAN~1.ISO")});
    ExpectStagedFromTheImage(system);
}

// What lies in the app folder, and what the player is told.
struct RefusalCase {
    const char* name;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(RecordingSystem&)> arrange;
    LaunchEnd end;
    std::wstring message;
};

class ImageRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImageRefusalTest, OneMessageAndNothingWritten)
{
    const RefusalCase& c = GetParam();
    RecordingSystem system;
    c.arrange(system);

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), c.end);
    EXPECT_EQ(system.CallsOf(L"message "), std::vector<std::wstring>{L"message Zolvan Zazo: " + c.message});
    EXPECT_TRUE(system.CallsOf(L"write ").empty()) << "nothing staged, dosbox.conf untouched";
    EXPECT_TRUE(system.CallsOf(L"copy ").empty());
    EXPECT_TRUE(system.CallsOf(L"start ").empty());
}

std::string Cue(const std::string& file, const std::string& mode = "MODE1/2352")
{
    return "FILE \"" + file + "\" BINARY\n TRACK 01 " + mode + "\n  INDEX 01 00:00:00\n";
}

constexpr Language kEnglish = Language::kEnglish;

std::wstring Broken(const std::wstring& image, ImageProblem problem)
{
    return BrokenImageMessage(kEnglish, InApp(image), problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageRefusalTest,
    ::testing::Values(
        RefusalCase{"no_image_among_other_files",
                    [](RecordingSystem& s) {
                        s.files[InApp(L"ZOLVAN.ISO.TXT")] = 1;
                        s.files[InApp(L"MUSIC.OGG")] = 1;
                    },
                    LaunchEnd::kCdMissing, MissingCdMessage(kEnglish)},
        RefusalCase{"an_image_dosbox_cannot_mount",
                    [](RecordingSystem& s) {
                        s.files[InApp(L"ZOLVAN.sub")] = 96;
                        s.files[InApp(L"ZOLVAN.img")] = 2352;
                        s.files[InApp(L"Zolvan.CCD")] = 1;
                    },
                    LaunchEnd::kFailed, UnplayableImageMessage(kEnglish, InApp(L"Zolvan.CCD"))},
        RefusalCase{"cue_naming_a_missing_music_file",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.CUE")] = Cue("ZOLVAN.ISO", "MODE1/2048") +
                                                            "FILE \"Track 2.ogg\" OGG\n TRACK 02 AUDIO\n";
                        s.contents[InApp(L"ZOLVAN.ISO")] = MakeIso(GameFiles());
                    },
                    LaunchEnd::kFailed,
                    ImageFileMissingMessage(kEnglish, InApp(L"ZOLVAN.CUE"), L"Track 2.ogg", kApp)},
        RefusalCase{"cue_with_its_data_track_in_a_wave",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.CUE")] = "FILE data.wav WAVE\n TRACK 01 MODE1/2352\n";
                        s.contents[InApp(L"data.wav")] = testing::WaveHead() + std::string(2352 * 20, '\0');
                    },
                    LaunchEnd::kFailed, Broken(L"ZOLVAN.CUE", ImageProblem::kNoDataTrack)},
        RefusalCase{"cue_naming_garbled_music",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.CUE")] = Cue("ZOLVAN.ISO", "MODE1/2048") +
                                                            "FILE \"Track 2.ogg\" OGG\n TRACK 02 AUDIO\n";
                        s.contents[InApp(L"ZOLVAN.ISO")] = MakeIso(GameFiles());
                        s.contents[InApp(L"Track 2.ogg")] = std::string(5000, '\x5a');
                    },
                    LaunchEnd::kFailed, AudioFileUnplayableMessage(kEnglish, InApp(L"ZOLVAN.CUE"), L"Track 2.ogg")},
        // The emulator opens a decoded FILE as it reads it, a track in it or not.
        RefusalCase{"ins_naming_empty_music_that_no_track_plays",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"GAME.INS")] = "FILE t1.wav WAVE\n" + Cue("GAME.GOG", "MODE1/2048");
                        s.contents[InApp(L"GAME.GOG")] = MakeIso(GameFiles());
                        s.contents[InApp(L"t1.wav")] = "";
                    },
                    LaunchEnd::kFailed, AudioFileUnplayableMessage(kEnglish, InApp(L"GAME.INS"), L"t1.wav")},
        RefusalCase{"cue_naming_music_that_cannot_be_opened",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.CUE")] = Cue("ZOLVAN.ISO", "MODE1/2048") +
                                                            "FILE \"Track 2.mp3\" MP3\n TRACK 02 AUDIO\n";
                        s.contents[InApp(L"ZOLVAN.ISO")] = MakeIso(GameFiles());
                        s.contents[InApp(L"Track 2.mp3")] = testing::Mp3Head();
                        s.unopenable[InApp(L"Track 2.mp3")] = L"The process cannot access the file.";
                    },
                    LaunchEnd::kFailed,
                    ImageNotOpenedMessage(kEnglish, InApp(L"Track 2.mp3"), L"The process cannot access the file.")},
        RefusalCase{"two_images",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"b.ISO")] = MakeIso(GameFiles());
                        s.contents[InApp(L"a.Cue")] = Cue("a.bin");
                    },
                    LaunchEnd::kFailed, SeveralImagesMessage(kEnglish, kApp, {L"a.Cue", L"b.ISO"})},
        RefusalCase{"an_image_of_another_cd",
                    [](RecordingSystem& s) { s.contents[InApp(L"OTHER.ISO")] = MakeIso({{"SETUP.EXE", "MZ"}}); },
                    LaunchEnd::kFailed, NotTheGameImageMessage(kEnglish, InApp(L"OTHER.ISO"))},
        RefusalCase{"not_an_image",
                    [](RecordingSystem& s) { s.contents[InApp(L"ZOLVAN.ISO")] = std::string(40000, 'x'); },
                    LaunchEnd::kFailed, Broken(L"ZOLVAN.ISO", ImageProblem::kNotAnImage)},
        RefusalCase{"cut_short",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.ISO")] = MakeIso(GameFiles()).substr(0, 19 * 2048);
                    },
                    LaunchEnd::kFailed, Broken(L"ZOLVAN.ISO", ImageProblem::kCutShort)},
        RefusalCase{"cue_naming_a_missing_file",
                    [](RecordingSystem& s) { s.contents[InApp(L"ZOLVAN.CUE")] = Cue("Zolvan Track 1.bin"); },
                    LaunchEnd::kFailed,
                    ImageFileMissingMessage(kEnglish, InApp(L"ZOLVAN.CUE"), L"Zolvan Track 1.bin", kApp)},
        RefusalCase{"cue_naming_a_file_outside_its_folder",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.CUE")] = Cue("..\\ZOLVAN.BIN");
                        s.contents[L"C:\\Games\\ZOLVAN.BIN"] = AsRawSectors(MakeIso(GameFiles()));
                    },
                    LaunchEnd::kFailed, Broken(L"ZOLVAN.CUE", ImageProblem::kFileOutside)},
        RefusalCase{"cue_naming_a_file_in_a_code_page",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.CUE")] = Cue("Zolv\xE4n.bin");
                        s.contents[InApp(L"Zolv\u00e4n.bin")] = AsRawSectors(MakeIso(GameFiles()));
                    },
                    LaunchEnd::kFailed, Broken(L"ZOLVAN.CUE", ImageProblem::kFileNameNotPlain)},
        RefusalCase{"cue_garbage",
                    [](RecordingSystem& s) { s.contents[InApp(L"ZOLVAN.CUE")] = "\x89PNG\r\n\x1a\n\x01\x02"; },
                    LaunchEnd::kFailed, Broken(L"ZOLVAN.CUE", ImageProblem::kCueGarbage)},
        RefusalCase{"cue_of_an_audio_cd",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.CUE")] = Cue("ZOLVAN.BIN", "AUDIO");
                        s.contents[InApp(L"ZOLVAN.BIN")] = std::string(2352 * 4, '\0');
                    },
                    LaunchEnd::kFailed, Broken(L"ZOLVAN.CUE", ImageProblem::kNoDataTrack)},
        RefusalCase{"image_that_cannot_be_opened",
                    [](RecordingSystem& s) {
                        s.contents[InApp(L"ZOLVAN.ISO")] = MakeIso(GameFiles());
                        s.unopenable[InApp(L"ZOLVAN.ISO")] = L"The process cannot access the file.";
                    },
                    LaunchEnd::kFailed,
                    ImageNotOpenedMessage(kEnglish, InApp(L"ZOLVAN.ISO"), L"The process cannot access the file.")},
        RefusalCase{"image_name_dosbox_cannot_take",
                    [](RecordingSystem& s) { s.contents[InApp(L"\u0417\u0430\u0437\u043e.iso")] = MakeIso(GameFiles()); },
                    LaunchEnd::kFailed, ImageNoDosNameMessage(kEnglish, InApp(L"\u0417\u0430\u0437\u043e.iso"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CdImage, AReadThatFailsDuringTheStagingTakesTheCopiesBack)
{
    RecordingSystem system;
    const std::string iso = MakeIso(GameFiles());
    system.contents[InApp(L"ZOLVAN.ISO")] = iso;
    // The files' sectors follow the folders' in path order: ZOLQEB.EXE's is
    // the last, and it is copied after HMIDET.386.
    system.failReadsFrom[InApp(L"ZOLVAN.ISO")] = iso.size() - 2048;

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
    EXPECT_EQ(system.CallsOf(L"message "),
              std::vector<std::wstring>{L"message Zolvan Zazo: " +
                                        ImageFileNotReadMessage(kEnglish, InApp(L"ZOLVAN.ISO"), L"\\QEB\\ZOLQEB.EXE",
                                                                L"Data error (cyclic redundancy check).")});
    EXPECT_EQ(system.fedBytes.size(), 1u) << "HMIDET.386 was copied";
    EXPECT_FALSE(system.files.count(InApp(L"HMIDET.386"))) << "and taken back";
    EXPECT_FALSE(system.files.count(InApp(L"ZOLQEB.EXE")));
    EXPECT_TRUE(system.written.empty());
}

// Linux tells names apart by case, and DOSBox opens the image, and each file
// a sheet names, by the name as written; the launcher's seam takes a name in
// the other case. Where a sheet names a file in another case than the folder
// holds it, DOSBox mounts a sheet of the launcher's own beside it, naming
// the files as the folder spells them, written just before it starts and
// deleted by the clean-up script after the game.
const std::wstring kHome = L"/home/me/Zolvan";
const std::wstring kOwnSheet = kHome + L"/ZOLMOUNT.CUE";
const Reader kLinuxPlayer(Language::kEnglish, kLinuxPlatform);

std::wstring InHome(const std::wstring& name) { return kHome + L"/" + name; }

RecordingSystem OnLinux()
{
    RecordingSystem system;
    system.platform = kLinuxPlatform;
    system.appFolder = kHome;
    system.drives = {};
    system.takesOtherCase = true;
    return system;
}

// The line of `document` that mounts the CD.
std::wstring MountLineOf(const std::wstring& document)
{
    const std::size_t at = document.find(L"MOUNT ");
    const std::size_t start = document.rfind(L"\r\n", at) + 2;
    return document.substr(start, document.find(L"\r\n", at) - start);
}

const std::string kMadeOnWindows =
    "REM made on Windows\r\n"
    "FILE \"ZOLVAN.BIN\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
    "FILE \"ZOLVAN 02.OGG\" OGG\r\n  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:00:00\r\n";

// kMadeOnWindows's files, as Linux holds them.
void LowerCaseFiles(RecordingSystem& system)
{
    system.contents[InHome(L"zolvan.bin")] = AsRawSectors(MakeIso(GameFiles()));
    system.contents[InHome(L"zolvan 02.ogg")] = testing::OggVorbisHead();
}

TEST(CdImageOnLinux, ASheetNamingItsFilesInAnotherCaseIsMountedAsTheLaunchersOwn)
{
    const struct {
        const char* what;
        std::wstring sheet;
        std::string text;
        std::map<std::wstring, std::string> files;
        std::wstring written;  // the launcher's sheet
    } rows[] = {
        {"a sheet made on Windows", L"ZOLVAN.CUE", kMadeOnWindows,
         {{L"zolvan.bin", AsRawSectors(MakeIso(GameFiles()))}, {L"zolvan 02.ogg", testing::OggVorbisHead()}},
         L"FILE \"zolvan.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
         L"FILE \"zolvan 02.ogg\" OGG\r\n  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:00:00\r\n"},
        {"a re-release's .ins, one name of the two in another case", L"game.ins",
         "FILE GAME.GOG BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
         "FILE \"Track02.ogg\" WAVE\nTRACK 02 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:00:00\n",
         {{L"game.gog", MakeIso(GameFiles())}, {L"Track02.ogg", testing::OggOpusHead()}},
         L"FILE game.gog BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
         L"FILE \"Track02.ogg\" WAVE\nTRACK 02 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:00:00\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingSystem system = OnLinux();
        system.contents[InHome(row.sheet)] = row.text;
        for (const auto& [name, content] : row.files)
            system.contents[InHome(name)] = content;

        LaunchState state;
        ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
        EXPECT_TRUE(system.CallsOf(L"message ").empty());
        for (const auto& [path, bytes] : GameFiles())
            EXPECT_EQ(system.fedBytes.at(InFolder(kHome, L"\\" + Wide(path.substr(4)))), bytes) << path;

        ASSERT_EQ(system.written.count(kOwnSheet), 1u);
        EXPECT_EQ(system.written.at(kOwnSheet), row.written);
        const std::wstring& document = system.written.at(InHome(L"dosbox.conf"));
        EXPECT_EQ(MountLineOf(document), L"IMGMOUNT D \"" + kOwnSheet + L"\" -t iso");
        EXPECT_NE(document.find(L"\r\ndel ZOLQEB.EXE\r\ndel ZOLMOUNT.CUE\r\n"), std::wstring::npos);
        EXPECT_EQ(system.written.size(), 2u) << "the player's sheet stays as it is";
        const std::vector<std::wstring> end(system.calls.end() - 3, system.calls.end());
        EXPECT_EQ(end, (std::vector<std::wstring>{L"write " + kOwnSheet, L"write " + InHome(L"dosbox.conf"),
                                                  L"start " + InHome(L"dosbox") + L" |  | " + kHome}))
            << "written whole before the document that mounts it";
    }
}

// Names spelled as the folder holds them, and an ISO, which the folder's own
// listing names: DOSBox mounts the player's image, and nothing else is written.
TEST(CdImageOnLinux, AnImageWhoseNamesAreThereAsWrittenIsMountedAsItIs)
{
    const struct {
        const char* what;
        std::map<std::wstring, std::string> files;
        std::wstring mounted;
    } rows[] = {
        {"a sheet", {{L"Zolvan.cue", Cue("Zolvan.bin")}, {L"Zolvan.bin", AsRawSectors(MakeIso(GameFiles()))}},
         InHome(L"Zolvan.cue")},
        {"an ISO in lower case", {{L"zolvan.iso", MakeIso(GameFiles())}}, InHome(L"zolvan.iso")},
        {"a sheet, and a sheet of the launcher's left by a game closed early",
         {{L"Zolvan.cue", Cue("Zolvan.bin")},
          {L"Zolvan.bin", AsRawSectors(MakeIso(GameFiles()))},
          {L"ZOLMOUNT.CUE", Cue("zolvan.bin")}},
         InHome(L"Zolvan.cue")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingSystem system = OnLinux();
        for (const auto& [name, content] : row.files)
            system.contents[InHome(name)] = content;

        LaunchState state;
        ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
        EXPECT_TRUE(system.CallsOf(L"message ").empty());
        const std::wstring& document = system.written.at(InHome(L"dosbox.conf"));
        EXPECT_EQ(MountLineOf(document), L"IMGMOUNT D \"" + row.mounted + L"\" -t iso");
        EXPECT_EQ(document.find(L"ZOLMOUNT"), std::wstring::npos);
        EXPECT_EQ(system.written.size(), 1u);
    }
}

// Windows ignores case, as does DOSBox there: its dosbox.conf mounts the
// player's sheet as it always did, and its launch asks nothing more.
TEST(CdImage, OnWindowsASheetNamingItsFilesInAnotherCaseIsMountedAsItIs)
{
    RecordingSystem system;
    system.takesOtherCase = true;
    system.contents[InApp(L"ZOLVAN.CUE")] = kMadeOnWindows;
    system.contents[InApp(L"zolvan.bin")] = AsRawSectors(MakeIso(GameFiles()));
    system.contents[InApp(L"zolvan 02.ogg")] = testing::OggVorbisHead();

    LaunchState state;
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    ExpectStagedFromTheImage(system);
    EXPECT_EQ(CdMountLine(system), L"IMGMOUNT D \"C:\\Games\\Zolvan\\ZOLVAN.CUE\" -t iso");
    EXPECT_EQ(system.written.size(), 1u);
    EXPECT_EQ(system.CallsOf(L"list ").size(), 1u) << "the look for images, and no other";
    EXPECT_EQ(system.CallsOf(L"open " + InApp(L"ZOLVAN.CUE")).size(), 2u) << "by the look and by the reader";
    const std::wstring& document = system.written.at(InApp(L"dosbox.conf"));
    EXPECT_EQ(document.find(L"ZOLMOUNT"), std::wstring::npos);
}

// The launcher's sheet at the hand-off: what cannot be written is told, and
// where the emulator does not start the sheet goes again, as its clean-up
// will not run.
TEST(CdImageOnLinux, TheLaunchersSheetGoesAgainWhereTheGameDoesNotStart)
{
    const struct {
        const char* what;
        std::function<void(RecordingSystem&)> arrange;
        std::wstring message;
        bool removed;
    } rows[] = {
        {"the sheet cannot be written",
         [](RecordingSystem& s) { s.writeFailures[kOwnSheet] = L"No space left on device"; },
         ConfigNotWrittenMessage(kLinuxPlayer, kOwnSheet, L"No space left on device"), false},
        {"dosbox.conf cannot be written",
         [](RecordingSystem& s) { s.writeFailures[InHome(L"dosbox.conf")] = L"No space left on device"; },
         ConfigNotWrittenMessage(kLinuxPlayer, InHome(L"dosbox.conf"), L"No space left on device"), true},
        {"the emulator does not start", [](RecordingSystem& s) { s.startFailure = L"No such file or directory"; },
         EmulatorNotStartedMessage(kLinuxPlayer, InHome(L"dosbox"), L"No such file or directory"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingSystem system = OnLinux();
        system.contents[InHome(L"ZOLVAN.CUE")] = kMadeOnWindows;
        LowerCaseFiles(system);
        row.arrange(system);

        LaunchState state;
        EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
        EXPECT_EQ(system.CallsOf(L"message "), std::vector<std::wstring>{L"message Zolvan Zazo: " + row.message});
        EXPECT_EQ(system.CallsOf(L"delete " + kOwnSheet).size(), row.removed ? 1u : 0u);
        if (row.removed) {
            EXPECT_EQ(system.calls.back(), L"delete " + kOwnSheet) << "after the message";
        }
    }
}

// The launcher's sheet lies beside the player's, under a longer name than
// it may have: a path that IMGMOUNT would not take is told before anything
// is copied.
TEST(CdImageOnLinux, TheLaunchersSheetBeyondWhatImgmountTakesIsTold)
{
    RecordingSystem system = OnLinux();
    // 236 bytes: the folder mounts (238 at most), its z.cue (242) too, but
    // not its ZOLMOUNT.CUE (249, beyond IMGMOUNT's 246).
    system.appFolder = L"/home/" + std::wstring(230, L'a');
    system.contents[system.appFolder + L"/z.cue"] =
        "FILE Z.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n";
    system.contents[system.appFolder + L"/z.bin"] = AsRawSectors(MakeIso(GameFiles()));

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
    EXPECT_EQ(system.CallsOf(L"message "),
              std::vector<std::wstring>{L"message Zolvan Zazo: " +
                                        ImageNoDosNameMessage(kLinuxPlayer, system.appFolder + L"/z.cue")});
    EXPECT_TRUE(system.fedBytes.empty());
    EXPECT_TRUE(system.written.empty());
}

// Which files of the folder are images, and what a folder without one holds.
TEST(LookForImages, SheetsAndTheIsosNoSheetNames)
{
    const std::string namingTheIso = Cue("zolvan.iso", "MODE1/2048") + "FILE t2.ogg OGG\n TRACK 02 AUDIO\n";
    const struct {
        const char* what;
        std::map<std::wstring, std::string> files;
        std::vector<std::wstring> images;
        std::wstring unplayable;
    } rows[] = {
        {"ISOs and sheets in any letter case, sorted as the player sees them",
         {{L"b.ISO", ""}, {L"A.cue", "not a sheet"}, {L"c.Iso", ""}, {L"iso", ""}, {L".cue.txt", ""}, {L"z.isox", ""}},
         {L"A.cue", L"b.ISO", L"c.Iso"}, L""},
        {"a sheet and the ISO it names, in another letter case",
         {{L"ZOLVAN.CUE", namingTheIso}, {L"ZOLVAN.ISO", ""}, {L"t2.ogg", ""}}, {L"ZOLVAN.CUE"}, L""},
        {"a sheet and an ISO it does not name",
         {{L"ZOLVAN.CUE", Cue("ZOLVAN.BIN")}, {L"ZOLVAN.BIN", ""}, {L"ZOLVAN.ISO", ""}},
         {L"ZOLVAN.CUE", L"ZOLVAN.ISO"}, L""},
        {"two sheets, one naming the ISO",
         {{L"a.cue", namingTheIso}, {L"b.cue", Cue("b.bin")}, {L"zolvan.iso", ""}}, {L"a.cue", L"b.cue"}, L""},
        {"a sheet the emulator refuses still names its files",
         {{L"ZOLVAN.CUE", "FILE \"zolvan.iso\" BINARY\nTRACK 01 MODE1/2048\nDATAFILE x\n"}, {L"zolvan.iso", ""}},
         {L"ZOLVAN.CUE"}, L""},
        {"a sheet too long to be one names nothing",
         {{L"ZOLVAN.CUE", "FILE zolvan.iso BINARY\n" + std::string(kMaxCueSheetBytes, '\n')}, {L"zolvan.iso", ""}},
         {L"ZOLVAN.CUE", L"zolvan.iso"}, L""},
        {"sheets named .ins and .inst in any letter case, a data track .gog",
         {{L"b.INS", Cue("GAME.GOG")}, {L"GAME.GOG", ""}, {L"a.inst", ""}, {L"c.ins.txt", ""}, {L"d.instx", ""}},
         {L"a.inst", L"b.INS"}, L""},
        {"a sheet beside a BIN it does not name", {{L"ZOLVAN.CUE", Cue("Z.BIN")}, {L"OTHER.bin", ""}},
         {L"ZOLVAN.CUE"}, L""},
        {"a lone BIN", {{L"readme.txt", ""}, {L"Zolvan (Track 1).bin", ""}}, {}, L"Zolvan (Track 1).bin"},
        {"Alcohol's pair: the first of them", {{L"ZOLVAN.MDS", ""}, {L"ZOLVAN.MDF", ""}}, {}, L"ZOLVAN.MDF"},
        {"Alcohol's descriptor alone", {{L"zolvan.mds", ""}}, {}, L"zolvan.mds"},
        {"CloneCD's image alone", {{L"zolvan.img", ""}}, {}, L"zolvan.img"},
        {"CloneCD's subchannels alone", {{L"zolvan.Sub", ""}}, {}, L"zolvan.Sub"},
        {"a Nero image", {{L"zolvan.nrg", ""}}, {}, L"zolvan.nrg"},
        {"a CHD", {{L"zolvan.chd", ""}}, {}, L"zolvan.chd"},
        {"nothing of a CD", {{L"readme.txt", ""}, {L"track.ogg", ""}, {L"bin", ""}}, {}, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingSystem system;
        for (const auto& [name, content] : row.files)
            system.contents[InApp(name)] = content;
        system.contents[L"C:\\Games\\OTHER.ISO"] = "";  // beside the folder, not in it
        const ImageLookup lookup = LookForImages(system, kApp);
        EXPECT_EQ(lookup.images, row.images);
        EXPECT_EQ(lookup.unplayable, row.unplayable);
    }
}

// A sheet the launcher wrote for DOSBox and a game closed before its
// clean-up left is not an image of its own where the launcher writes one;
// on Windows, which never writes one, the look is as it always was.
TEST(LookForImages, TheLaunchersOwnSheetIsNoImageWhereItWritesOne)
{
    const std::map<std::wstring, std::string> files = {
        {L"ZOLVAN.CUE", Cue("ZOLVAN.BIN")}, {L"zolmount.cue", Cue("zolvan.bin")}, {L"zolvan.bin", ""}};
    {
        RecordingSystem system = OnLinux();
        for (const auto& [name, content] : files)
            system.contents[InHome(name)] = content;
        EXPECT_EQ(LookForImages(system, kHome).images, std::vector<std::wstring>{L"ZOLVAN.CUE"});
    }
    {
        RecordingSystem system;
        for (const auto& [name, content] : files)
            system.contents[InApp(name)] = content;
        EXPECT_EQ(LookForImages(system, kApp).images, (std::vector<std::wstring>{L"zolmount.cue", L"ZOLVAN.CUE"}));
    }
}

}  // namespace
}  // namespace zolvan
