/*
 * Tests how the folder handed to DOSBox is chosen, and that a launch goes through the chosen
 * folder. PickDosFolder takes the folder as the player knows it and its optional short path, each
 * a FolderSpelling of characters plus an optional byte count in the code page, and returns the
 * long one if DOSBox can take it, else the short one, else nothing. ThroughShortPath runs
 * RunLaunchSequence against a RecordingSystem that logs every call as text, so the tests can check
 * that file work uses the short path while messages show the long one. UnusableFolder checks that
 * a bad folder stops the launch before anything is made, and ImageReachesDosBox checks the
 * IMGMOUNT limit.
 */
#include "launch/dos_folder.h"

#include <gtest/gtest.h>

#include "launch/launch_sequence.h"
#include "base/texts.h"
#include "recording_system.h"
#include "staging/manifest.h"

namespace zolvan {
namespace {

using testing::RecordingSystem;

// A folder of exactly `length` characters under C:\.
std::wstring FolderOfLength(std::size_t length, wchar_t letter = L'a')
{
    // "C:\" takes three of the `length` characters, so FolderOfLength(232) is "C:\" and 229
    // letters; a length under 3 would wrap the unsigned count.
    return L"C:\\" + std::wstring(length - 3, letter);
}

// A spelling in a code page of one byte a letter, so its byte count is its character count; the
// cases use std::nullopt for a name the code page cannot hold.
FolderSpelling Ansi(const std::wstring& path) { return {path, path.size()}; }

// One row of the rule: `picked` is std::nullopt where neither spelling can reach DOSBox. PrintTo
// makes the test's output show the row's name.
struct PickCase {
    const char* name;
    friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }
    FolderSpelling asKnown;
    std::optional<FolderSpelling> shortened;
    std::optional<std::wstring> picked;
};

class PickDosFolderTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickDosFolderTest, LongWhenItReachesDosBoxElseShortElseNone)
{
    const PickCase& c = GetParam();
    EXPECT_EQ(PickDosFolder(c.asKnown, c.shortened), c.picked);
}

const std::wstring kShort = L"C:\\PROGRA~1\\ZOLVAN~1";
// 232 characters plus the longest staged tail (\HASKOVAR\ZON_101\SCENE.MAP)
// is 259: the most MAX_PATH leaves.
const std::wstring kLongest = FolderOfLength(232);
// One character more, so the longest staged path becomes 260 and the short path is picked instead.
const std::wstring kTooLong = FolderOfLength(233);
// These letters get no byte count in the cases, so this folder always needs its short path.
const std::wstring kCyrillic = L"C:\\\u0418\u0433\u0440\u044b\\Zolvan";

// The byte count decides the mount limit, not the character count: both mount rows have 123
// characters, yet 240 bytes fail and 238 pass. A short path that fails the same limits gives
// nothing rather than a long one that fails them.
INSTANTIATE_TEST_SUITE_P(
    Rule, PickDosFolderTest,
    ::testing::Values(
        PickCase{"representable_and_short_enough", Ansi(kLongest), Ansi(kShort), kLongest},
        PickCase{"drive_root", Ansi(L"X:\\"), std::nullopt, L"X:\\"},
        PickCase{"not_representable", {kCyrillic, std::nullopt}, Ansi(kShort), kShort},
        PickCase{"too_long_for_staged_paths", Ansi(kTooLong), Ansi(kShort), kShort},
        // A code page of two bytes a letter: 120 letters are 240 bytes, and
        // 239 with the separator MOUNT adds are all DOSBox 0.74 can take.
        PickCase{"too_long_for_mount", {FolderOfLength(123), 240}, Ansi(kShort), kShort},
        PickCase{"just_fits_mount", {FolderOfLength(123), 238}, Ansi(kShort), FolderOfLength(123)},
        PickCase{"no_short_path", {kCyrillic, std::nullopt}, std::nullopt, std::nullopt},
        PickCase{"short_path_itself_too_long", Ansi(kTooLong), Ansi(FolderOfLength(240)), std::nullopt},
        PickCase{"short_path_not_representable", {kCyrillic, std::nullopt},
                 FolderSpelling{kCyrillic, std::nullopt}, std::nullopt},
        // Linux allows what would end DOSBox's quoted path or its line.
        PickCase{"quote_in_name", Ansi(L"/home/me/say \"hi\""), std::nullopt, std::nullopt},
        PickCase{"line_break_in_name", Ansi(L"/home/me/two\nlines"), std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The launch with a folder that needs its short path: every file operation
// goes there, and every message names the folder as the player knows it.
class ThroughShortPath : public ::testing::Test {
protected:
    // The player's folder has Cyrillic letters and a mapped short path, and every file of the
    // staging manifest is on the CD at 100 bytes. Two files are removed from the CD, and the 213
    // copies checked below are what is left.
    ThroughShortPath()
    {
        system.appFolder = kCyrillic;
        system.shortPaths[kCyrillic] = L"C:\\8A53~1\\Zolvan";
        for (const auto& entry : StagingManifest())
            system.files[L"E:\\QEB\\" + entry.RelativePath()] = 100;
        system.files.erase(L"E:\\QEB\\MISC\\AL.BIN");
        system.files.erase(L"E:\\QEB\\MISC\\USA.BIN");
    }

    // The calls that name a path, with the part after the first space.
    std::vector<std::wstring> PathsOf(const std::wstring& kind) const
    {
        // CallsOf gives whole calls that start with `kind`, so the prefix, trailing space
        // included, is cut off to leave the path.
        std::vector<std::wstring> paths;
        for (const auto& call : system.CallsOf(kind))
            paths.push_back(call.substr(kind.size()));
        return paths;
    }

    RecordingSystem system;
    LaunchState state;
    // The same short path the constructor maps, kept here so the tests can compare calls against
    // it.
    const std::wstring shortFolder = L"C:\\8A53~1\\Zolvan";
};

TEST_F(ThroughShortPath, StagesMountsAndStartsThere)
{
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    // The folder is probed once, and only by its short path.
    EXPECT_EQ(PathsOf(L"probe "), std::vector<std::wstring>{shortFolder});
    EXPECT_EQ(PathsOf(L"folder ").size(), 41u);
    // rfind from position 0 checks for a prefix, so every folder made must lie under the short
    // path.
    for (const auto& path : PathsOf(L"folder "))
        EXPECT_EQ(path.rfind(shortFolder + L"\\", 0), 0u) << path;
    const auto copies = system.CallsOf(L"copy ");
    ASSERT_EQ(copies.size(), 213u);  // all the CD has
    for (const auto& copy : copies)
        EXPECT_NE(copy.find(L" -> " + shortFolder + L"\\"), std::wstring::npos) << copy;
    EXPECT_EQ(state.sLanguage, L"fr");  // probed among the staged copies
    // The last call starts the emulator. The " | " separates the program, its argument and the
    // folder it runs in, all of them the short path.
    EXPECT_EQ(system.calls.back(), L"start " + shortFolder + L"\\dosbox.exe | -noconsole | " + shortFolder);
    const std::wstring& document = system.written.at(shortFolder + L"\\dosbox.conf");
    // The written dosbox.conf mounts B at the short path on a line of its own, ended by CRLF.
    EXPECT_NE(document.find(L"\r\nMOUNT B \"" + shortFolder + L"\"\r\n"), std::wstring::npos);
}

TEST_F(ThroughShortPath, MessagesNameTheFolderAsThePlayerKnowsIt)
{
    // Each fault makes one step fail on a copy of the fixture's system and gives the one message
    // expected, which names the long folder.
    struct Fault {
        const char* name;
        void (*arrange)(RecordingSystem&, const std::wstring& shortFolder);
        std::wstring message;
    };
    const Fault faults[] = {
        {"staging folder", [](RecordingSystem& s, const std::wstring& f) { s.foldersThatFail.insert(f + L"\\TRAKS\\FR"); },
         FolderNotCreatedMessage(Language::kEnglish, kCyrillic + L"\\TRAKS\\FR", L"Access is denied.")},
        {"dosbox.conf", [](RecordingSystem& s, const std::wstring&) { s.writeFailure = L"The disk is full."; },
         ConfigNotWrittenMessage(Language::kEnglish, kCyrillic + L"\\dosbox.conf", L"The disk is full.")},
        {"dosbox.exe", [](RecordingSystem& s, const std::wstring&) { s.startFailure = L"File not found."; },
         EmulatorNotStartedMessage(Language::kEnglish, kCyrillic + L"\\dosbox.exe", L"File not found.")},
        {"a game file",
         [](RecordingSystem& s, const std::wstring& f) {
             // refusedCopies is keyed by a copy's destination, which is under the short folder.
             s.refusedCopies[f + L"\\MISC\\GLY.GFX"] = {CopyResult::kDestinationFailed, L"Access is denied."};
         },
         CopyNotWrittenMessage(Language::kEnglish, kCyrillic + L"\\MISC\\GLY.GFX", L"Access is denied.", WriteTrouble::kOther)},
        {"no room", [](RecordingSystem& s, const std::wstring&) { s.space = DiskSpace{0, 1}; },
         NotEnoughSpaceMessage(Language::kEnglish, kCyrillic, 213 * 100, 0)},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Each fault runs on its own copy, so faults do not pile up from one run to the next.
        RecordingSystem run = system;
        fault.arrange(run, shortFolder);
        EXPECT_EQ(RunLaunchSequence(run, state), LaunchEnd::kFailed);
        // Exactly one message is shown, with the title and a colon before the text.
        EXPECT_EQ(run.CallsOf(L"message "), std::vector<std::wstring>{L"message Zolvan Zazo: " + fault.message});
    }
}

// Faults of the folder itself: one message, before anything is made.
TEST(UnusableFolder, OneMessageAndNothingMadeCopiedOrWritten)
{
    // Each fault is set up on a fresh system; `arrange` is a plain function pointer, so its
    // lambdas cannot capture anything.
    struct Fault {
        const char* name;
        void (*arrange)(RecordingSystem&);
        std::wstring message;
    };
    const std::wstring programFiles = L"C:\\Program Files\\Zolvan";
    const std::wstring cyrillic = kCyrillic;
    const Fault faults[] = {
        {"not writable", [](RecordingSystem& s) {
             s.appFolder = L"C:\\Program Files\\Zolvan";
             s.probeFailure = L"Access is denied.";
         },
         FolderNotWritableMessage(Language::kEnglish, programFiles, L"Access is denied.")},
        {"no short path", [](RecordingSystem& s) { s.appFolder = kCyrillic; },
         NoDosNameMessage(Language::kEnglish, cyrillic)},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        RecordingSystem system;
        for (const auto& entry : StagingManifest())
            system.files[L"E:\\QEB\\" + entry.RelativePath()] = 100;
        fault.arrange(system);
        LaunchState state;
        EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
        // The message is the last call, and no folder, copy, write or start came before it.
        EXPECT_EQ(system.calls.back(), L"message Zolvan Zazo: " + fault.message);
        EXPECT_EQ(system.CallsOf(L"message ").size(), 1u);
        EXPECT_TRUE(system.CallsOf(L"folder ").empty());
        EXPECT_TRUE(system.CallsOf(L"copy ").empty());
        EXPECT_TRUE(system.CallsOf(L"write ").empty());
        EXPECT_TRUE(system.CallsOf(L"start ").empty());
    }
}

// IMGMOUNT takes an image's path of up to 246 bytes, whatever its letters.
TEST(ImageReachesDosBox, UpTo246BytesInTheCodePage)
{
    // 240 characters of folder and the six of "\Z.ISO" make exactly 246.
    const std::wstring image = FolderOfLength(240) + L"\\Z.ISO";
    ASSERT_EQ(image.size(), 246u);
    EXPECT_TRUE(ImageReachesDosBox(Ansi(image)));
    EXPECT_FALSE(ImageReachesDosBox(Ansi(image + L"X")));
    // Same characters, but one byte more in the code page, so the limit is counted in bytes.
    EXPECT_FALSE(ImageReachesDosBox({image, 247}));  // two bytes a letter somewhere
    EXPECT_FALSE(ImageReachesDosBox({image, std::nullopt}));
    EXPECT_FALSE(ImageReachesDosBox(Ansi(L"/home/me/\"Zolvan\".iso")));
}

}  // namespace
}  // namespace zolvan
