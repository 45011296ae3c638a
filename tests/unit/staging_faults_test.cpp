// A staging that cannot finish: every copy the CD gave a length for is made,
// or the run stops, takes its copies away and says why. And a drive without
// room for the copy is told before anything is copied.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "base/paths.h"
#include "base/texts.h"
#include "launch/launch_sequence.h"
#include "recording_system.h"
#include "staging/copy_progress.h"
#include "staging/manifest.h"

namespace zolvan {
namespace {

using testing::RecordingSystem;

const std::wstring kApp = L"C:\\Games\\Zolvan";
const std::wstring kCd = L"E:\\QEB\\";
const std::wstring kVictim = L"TRAKS\\BIGZOL.DAT";  // the 154th file copied

// A CD in E: of 215 files of 100 bytes, and a folder that holds the player's
// own files and the settings the run deletes.
RecordingSystem WithCdAndPlayerFiles()
{
    RecordingSystem system;
    for (const auto& entry : StagingManifest())
        system.files[kCd + entry.RelativePath()] = 100;
    system.files[kApp + L"\\ZOLVAN.INI"] = 1;
    system.files[kApp + L"\\dosbox.conf"] = 2;
    system.files[kApp + L"\\SAVE.DAT"] = 3;
    return system;
}

std::size_t StagedCount(const RecordingSystem& system)
{
    std::size_t staged = 0;
    for (const auto& entry : StagingManifest())
        staged += system.files.count(kApp + L"\\" + entry.RelativePath());
    return staged;
}

struct CopyCase {
    const char* name;
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(RecordingSystem&)> arrange;
    std::wstring message;  // empty: the game starts
    std::size_t staged;    // game files in the app folder afterwards
    std::size_t waits;     // pauses for a file another program holds
};

class CopyOutcomeTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyOutcomeTest, GameStartsOnlyOnAWholeCopy)
{
    const CopyCase& c = GetParam();
    RecordingSystem system = WithCdAndPlayerFiles();
    c.arrange(system);
    auto before = system.files;
    before.erase(kApp + L"\\ZOLVAN.INI");

    LaunchState state;
    const LaunchEnd end = RunLaunchSequence(system, state);

    EXPECT_EQ(StagedCount(system), c.staged);
    EXPECT_EQ(system.CallsOf(L"wait ").size(), c.waits);
    if (c.message.empty()) {
        EXPECT_EQ(end, LaunchEnd::kEmulatorStarted);
        EXPECT_TRUE(system.CallsOf(L"message ").empty());
        return;
    }
    EXPECT_EQ(end, LaunchEnd::kFailed);
    EXPECT_EQ(system.calls.back(), L"message Zolvan Zazo: " + c.message) << "nothing may follow it";
    EXPECT_EQ(system.CallsOf(L"message ").size(), 1u);
    EXPECT_TRUE(system.CallsOf(L"write ").empty()) << "dosbox.conf stays as it was";
    EXPECT_TRUE(system.CallsOf(L"start ").empty());
    for (auto& [path, length] : before) {
        if (path.rfind(kApp, 0) == 0) {
            EXPECT_EQ(system.files.count(path), 1u) << "the player's file is gone: " << path;
        }
    }
    for (auto& [path, length] : system.files) {
        if (path.rfind(kApp, 0) == 0 && !before.count(path))
            ADD_FAILURE() << "left behind: " << path;
    }
}

const std::wstring kVictimOnCd = kCd + kVictim;
const std::wstring kVictimCopy = kApp + L"\\" + kVictim;

INSTANTIATE_TEST_SUITE_P(
    Faults, CopyOutcomeTest,
    ::testing::Values(
        CopyCase{"source_missing_is_skipped", [](RecordingSystem& s) { s.files.erase(kVictimOnCd); }, L"", 214, 0},
        CopyCase{"read_error_midway",
                 [](RecordingSystem& s) {
                     s.copyChunk = 40;
                     s.unreadableAfter[kVictimOnCd] = 40;
                 },
                 CdFileNotReadMessage(Language::kEnglish, kVictimOnCd, L"Data error (cyclic redundancy check)."), 0, 0},
        CopyCase{"destination_full",
                 [](RecordingSystem& s) {
                     s.refusedCopies[kVictimCopy] = {CopyResult::kDestinationFull,
                                                     L"There is not enough space on the disk."};
                 },
                 CopyNotWrittenMessage(Language::kEnglish, kVictimCopy, L"There is not enough space on the disk.",
                                       WriteTrouble::kDiskFull),
                 0, 0},
        CopyCase{"destination_refused",
                 [](RecordingSystem& s) {
                     s.refusedCopies[kVictimCopy] = {CopyResult::kDestinationFailed, L"Access is denied."};
                 },
                 CopyNotWrittenMessage(Language::kEnglish, kVictimCopy, L"Access is denied.", WriteTrouble::kOther), 0,
                 0},
        CopyCase{"destination_in_use_for_a_second",
                 [](RecordingSystem& s) { s.heldUntil[kVictimCopy] = 1000; }, L"", 215, 10},
        CopyCase{"destination_in_use_for_good",
                 [](RecordingSystem& s) {
                     s.files[kVictimCopy] = 7;  // held open, so it keeps what it held
                     s.heldUntil[kVictimCopy] = INT_MAX;
                 },
                 CopyNotWrittenMessage(Language::kEnglish, kVictimCopy, L"The process cannot access the file.", WriteTrouble::kInUse),
                 1, 20},
        CopyCase{"cd_gone_after_the_first_file",
                 [](RecordingSystem& s) {
                     s.afterEachCopy = [](RecordingSystem& system) {
                         for (auto file = system.files.begin(); file != system.files.end();)
                             file = file->first.rfind(kCd, 0) == 0 ? system.files.erase(file) : std::next(file);
                     };
                 },
                 CdGoneMessage(Language::kEnglish, kCd + L"HMIDRV.386", L"The device is not ready."), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyOutcome, InUseRetriesStopWhenTheUserCloses)
{
    RecordingSystem system = WithCdAndPlayerFiles();
    system.heldUntil[kVictimCopy] = INT_MAX;
    system.cancelWhen = [](const RecordingSystem& s) { return s.CallsOf(L"wait ").size() == 3; };
    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kCancelled);
    EXPECT_EQ(system.CallsOf(L"wait ").size(), 3u);
    EXPECT_TRUE(system.CallsOf(L"message ").empty());
    EXPECT_EQ(StagedCount(system), 0u);
}

// The room the copy needs, on a drive of 4 KB clusters.
constexpr std::int64_t kCluster = 4096;

struct RoomCase {
    const char* name;
    friend void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(RecordingSystem&)> arrange;  // on a CD of 215 files of 100 bytes
    std::int64_t needed;
};

class RoomTest : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomTest, ExactlyEnoughPlaysOneClusterShortSaysSoBeforeCopying)
{
    const RoomCase& c = GetParam();
    for (const std::int64_t free : {c.needed, c.needed - kCluster}) {
        SCOPED_TRACE(free);
        RecordingSystem system = WithCdAndPlayerFiles();
        c.arrange(system);
        system.space = DiskSpace{free, kCluster};
        LaunchState state;
        const LaunchEnd end = RunLaunchSequence(system, state);
        if (free >= c.needed) {
            EXPECT_EQ(end, LaunchEnd::kEmulatorStarted);
            continue;
        }
        EXPECT_EQ(end, LaunchEnd::kFailed);
        EXPECT_EQ(system.calls.back(),
                  L"message Zolvan Zazo: " + NotEnoughSpaceMessage(Language::kEnglish, kApp, c.needed, free));
        EXPECT_TRUE(system.CallsOf(L"copy ").empty());
        EXPECT_TRUE(system.CallsOf(L"folder ").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drives, RoomTest,
    ::testing::Values(
        RoomCase{"each_file_takes_a_whole_cluster", [](RecordingSystem&) {}, 215 * kCluster},
        RoomCase{"files_the_cd_lacks_take_nothing",
                 [](RecordingSystem& s) { s.files.erase(kCd + L"TRAKS\\AL\\VOICES.DAT"); }, 214 * kCluster},
        RoomCase{"empty_files_take_nothing",
                 [](RecordingSystem& s) { s.files[kCd + L"HMIDET.386"] = 0; }, 214 * kCluster},
        RoomCase{"a_file_of_two_clusters_and_a_byte",
                 [](RecordingSystem& s) { s.files[kCd + L"HMIDET.386"] = 2 * kCluster + 1; }, 217 * kCluster},
        RoomCase{"older_copies_it_replaces_give_their_room",
                 [](RecordingSystem& s) {
                     s.files[kApp + L"\\TRAKS\\USA\\VOICES.DAT"] = 3 * kCluster;  // the last copy
                     s.files[kApp + L"\\HMIDET.386"] = 1;                         // the first
                 },
                 // The first copy takes no more than its old one; the last
                 // one's old room comes free only at the end.
                 213 * kCluster}),
    [](const auto& info) { return std::string(info.param.name); });

// On Linux a path names no drive: the messages that say which drive to free
// or to put the CD back in name its file system's root, the mount point, as
// the seam tells it (DiskSpace::root, CdDrive::root), where Windows names
// the drive letter its paths begin with.
const std::wstring kHome = L"/home/me/Games/Zolvan";
const std::wstring kMedia = L"/media/me/ZOLVAN ZAZO";

RecordingSystem OnLinuxWithCd()
{
    RecordingSystem system;
    system.platform = kLinuxPlatform;
    system.appFolder = kHome;
    system.drives = {{kMedia, L"/dev/sr0", L"D"}};
    for (const auto& entry : StagingManifest())
        system.files[InFolder(kMedia, L"\\QEB\\" + entry.RelativePath())] = 100;
    return system;
}

std::wstring OnlyMessage(const RecordingSystem& system)
{
    const auto messages = system.CallsOf(L"message Zolvan Zazo: ");
    return messages.size() == 1 ? messages[0].substr(std::wstring(L"message Zolvan Zazo: ").size()) : L"";
}

TEST(MessagesOnLinux, NotEnoughSpaceNamesTheMountPointThatHoldsTheAppFolder)
{
    RecordingSystem system = OnLinuxWithCd();
    system.space = DiskSpace{0, kCluster, L"/home"};
    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
    EXPECT_EQ(OnlyMessage(system),
              L"There is not enough free space on /home for the game files of Zolvan Zazo, so the game cannot "
              L"start. They need 0.9 MB in /home/me/Games/Zolvan, and 0.0 MB are free.\r\n\r\nPlease free some "
              L"space on /home and start zolvan again. The game files are deleted again when the game ends.");
    EXPECT_EQ(OnlyMessage(system), NotEnoughSpaceMessage(Reader(Language::kEnglish, kLinuxPlatform), kHome,
                                                         215 * kCluster, 0, L"/home"));
}

TEST(MessagesOnLinux, ADiskThatFillsUpIsNamedByItsMountPoint)
{
    const std::wstring victim = InFolder(kHome, L"\\" + kVictim);
    const struct {
        const char* what;
        std::optional<DiskSpace> space;
        std::wstring volume;
    } rows[] = {
        {"the seam names the mount point", DiskSpace{1 << 30, kCluster, L"/"}, L"/"},
        {"a mount point with a space in it", DiskSpace{1 << 30, kCluster, L"/mnt/big disk"}, L"/mnt/big disk"},
        {"the seam cannot tell the space: the app folder", std::nullopt, kHome},
        {"the seam tells no mount point: the app folder", DiskSpace{1 << 30, kCluster}, kHome},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingSystem system = OnLinuxWithCd();
        system.space = row.space;
        system.refusedCopies[victim] = {CopyResult::kDestinationFull, L"No space left on device"};
        LaunchState state;
        EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
        EXPECT_EQ(OnlyMessage(system), L"The file " + victim + L" could not be written, so Zolvan Zazo cannot "
                                       L"start.\r\n\r\nNo space left on device\r\n\r\nPlease free some space on " +
                                           row.volume + L" and start zolvan again.");
    }
}

// The CD taken out after the first copy: every file below `root` is gone.
void TakeTheCdOutAfterACopy(RecordingSystem& system, const std::wstring& root)
{
    system.afterEachCopy = [root](RecordingSystem& s) {
        for (auto file = s.files.begin(); file != s.files.end();)
            file = file->first.rfind(root, 0) == 0 ? s.files.erase(file) : std::next(file);
    };
}

TEST(MessagesOnLinux, ACdGoneIsNamedByItsMountPoint)
{
    RecordingSystem system = OnLinuxWithCd();
    TakeTheCdOutAfterACopy(system, kMedia);
    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
    EXPECT_EQ(OnlyMessage(system),
              L"The CD of Zolvan Zazo is no longer in /media/me/ZOLVAN ZAZO, so the file /media/me/ZOLVAN "
              L"ZAZO/QEB/HMIDRV.386 could not be copied and the game cannot start.\r\n\r\nThe device is not "
              L"ready.\r\n\r\nPlease put the CD back in and start zolvan again.");
}

// Windows names the drive by the letter its paths begin with, whatever the
// seam's DiskSpace holds, as it always did.
TEST(MessagesOnWindows, TheDriveLetterAsEver)
{
    {
        RecordingSystem system = WithCdAndPlayerFiles();
        system.space = DiskSpace{0, kCluster};
        LaunchState state;
        EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
        EXPECT_EQ(OnlyMessage(system),
                  L"There is not enough free space on drive C: for the game files of Zolvan Zazo, so the game "
                  L"cannot start. They need 0.9 MB in C:\\Games\\Zolvan, and 0.0 MB are free.\r\n\r\nPlease free "
                  L"some space on drive C: and start Zolvan.exe again. The game files are deleted again when the "
                  L"game ends.");
    }
    {
        RecordingSystem system = WithCdAndPlayerFiles();
        system.refusedCopies[kVictimCopy] = {CopyResult::kDestinationFull, L"There is not enough space on the disk."};
        LaunchState state;
        EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
        EXPECT_EQ(OnlyMessage(system),
                  L"The file C:\\Games\\Zolvan\\TRAKS\\BIGZOL.DAT could not be written, so Zolvan Zazo cannot "
                  L"start.\r\n\r\nThere is not enough space on the disk.\r\n\r\nPlease free some space on drive C: "
                  L"and start Zolvan.exe again.");
    }
    {
        RecordingSystem system = WithCdAndPlayerFiles();
        TakeTheCdOutAfterACopy(system, kCd);
        LaunchState state;
        EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
        EXPECT_EQ(OnlyMessage(system),
                  L"The CD of Zolvan Zazo is no longer in drive E:, so the file E:\\QEB\\HMIDRV.386 could not be "
                  L"copied and the game cannot start.\r\n\r\nThe device is not ready.\r\n\r\nPlease put the CD "
                  L"back in and start Zolvan.exe again.");
    }
}

TEST(Room, HeldAtTheMostNotAtTheEnd)
{
    StagingPlan plan;
    plan.copies = {{L"a", L"A", 1, 0}, {L"b", L"B", 0, 3 * kCluster}, {L"c", L"C", kCluster + 1, 0}};
    EXPECT_EQ(BytesNeeded(plan, kCluster), kCluster);  // 1, then -2, then 0 clusters
}

TEST(Room, ADriveThatCannotTellPlays)
{
    RecordingSystem system = WithCdAndPlayerFiles();
    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
}

TEST(RoomFigures, ShortfallNeverReadsAsTwoEqualFigures)
{
    const struct {
        std::int64_t bytes;
        const wchar_t* up;
        const wchar_t* down;
    } cases[] = {
        {0, L"0.0 MB", L"0.0 MB"},
        {1, L"0.1 MB", L"0.0 MB"},
        {1048576, L"1.0 MB", L"1.0 MB"},
        {1048577, L"1.1 MB", L"1.0 MB"},
        {59055800, L"56.4 MB", L"56.3 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(MegabytesRoundedUp(Language::kEnglish, c.bytes), c.up);
        EXPECT_EQ(MegabytesRoundedDown(Language::kEnglish, c.bytes), c.down);
    }
}

}  // namespace
}  // namespace zolvan
