// A CD in a drive is copied in the order its files lie on the disc, read
// from the drive's raw device, and through its file system in the manifest's
// order, without a word, wherever that order cannot be had for sure.
#include "launch/disc_order.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "iso_image.h"
#include "launch/launch_sequence.h"
#include "recording_system.h"
#include "staging/manifest.h"

namespace zolvan {
namespace {

using testing::MakeIso;
using testing::RecordedUtc;
using testing::RecordingSystem;

const std::wstring kDevice = L"\\\\.\\E:";
const std::wstring kApp = L"C:\\Games\\Zolvan";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The game's files but the German ones, of lengths that differ from file to
// file; the disc lays them out in the order of their paths, as mastering
// programs do.
std::map<std::string, std::string> DiscFiles()
{
    std::map<std::string, std::string> files;
    std::size_t length = 1;
    for (const auto& entry : StagingManifest())
        if (entry.folder != L"TRAKS\\AL\\")
            files["QEB\\" + Narrow(entry.RelativePath())] = std::string(length++ * 37, 'z');
    return files;
}

// The CD in E: as its file system shows it, and as its raw device shows
// `onDevice`.
void InsertCd(RecordingSystem& system, const std::map<std::string, std::string>& onDevice)
{
    for (const auto& [path, bytes] : DiscFiles())
        system.files[L"E:\\" + std::wstring(path.begin(), path.end())] = static_cast<std::int64_t>(bytes.size());
    system.devices[kDevice] = MakeIso(onDevice);
}

// The CD files copied, as their paths on the disc ("QEB\BRIX\BRI.MAP").
std::vector<std::string> CopiedInOrder(const RecordingSystem& system)
{
    std::vector<std::string> copied;
    for (const std::wstring& call : system.CallsOf(L"copy E:\\"))
        copied.push_back(Narrow(call.substr(8, call.find(L" -> ") - 8)));
    return copied;
}

// The files written from the raw device's sectors, as their paths on the disc.
std::vector<std::string> WrittenFromTheDevice(const RecordingSystem& system)
{
    const std::wstring prefix = L"write from bytes " + kApp + L"\\";
    std::vector<std::string> written;
    for (const std::wstring& call : system.CallsOf(prefix))
        written.push_back("QEB\\" + Narrow(call.substr(prefix.size())));
    return written;
}

std::vector<std::string> InManifestOrder()
{
    std::vector<std::string> paths;
    for (const auto& entry : StagingManifest())
        if (entry.folder != L"TRAKS\\AL\\")
            paths.push_back("QEB\\" + Narrow(entry.RelativePath()));
    return paths;
}

TEST(DiscOrder, ACdInADriveIsCopiedFromItsSectorsInTheirOrder)
{
    RecordingSystem system;
    InsertCd(system, DiscFiles());
    system.copyChunk = 3000;  // pieces that end inside sectors

    LaunchState state;
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    std::vector<std::string> byPath = InManifestOrder();
    std::sort(byPath.begin(), byPath.end());
    EXPECT_EQ(WrittenFromTheDevice(system), byPath);
    EXPECT_NE(byPath, InManifestOrder()) << "the fixture must tell the two orders apart";
    EXPECT_TRUE(system.CallsOf(L"copy ").empty());
    for (const auto& sources : system.readAheads)
        EXPECT_TRUE(sources.empty()) << "nothing is read ahead through the file system";
    for (const auto& [path, bytes] : DiscFiles()) {
        const std::wstring staged = kApp + L"\\" + std::wstring(path.begin() + 4, path.end());
        ASSERT_TRUE(system.fedBytes.count(staged)) << path;
        EXPECT_EQ(system.fedBytes.at(staged), bytes) << path;
        EXPECT_EQ(system.fedDates.at(staged), RecordedUtc(bytes)) << path << ": dated as the disc dates it";
    }
    EXPECT_EQ(system.CallsOf(L"raw device "), std::vector<std::wstring>{L"raw device " + kDevice});
    EXPECT_TRUE(system.CallsOf(L"message ").empty());
    EXPECT_EQ(system.progress.back().first, system.progress.back().second);
}

TEST(DiscOrder, WithoutASureOrderTheManifestsOrderIsTakenSilently)
{
    const struct {
        const char* cause;
        std::function<void(RecordingSystem&)> make;
    } cases[] = {
        {"no raw device", [](RecordingSystem& system) { system.devices.clear(); }},
        {"raw reads refused", [](RecordingSystem& system) { system.refusingReads.insert(kDevice); }},
        {"no ISO 9660 volume", [](RecordingSystem& system) { system.devices[kDevice] = std::string(64 * 2048, '\0'); }},
        {"a file of another length (an earlier session)",
         [](RecordingSystem& system) {
             auto files = DiscFiles();
             files["QEB\\MISC\\AUDIO.BIN"] += "x";
             system.devices[kDevice] = MakeIso(files);
         }},
        {"a file missing from the volume",
         [](RecordingSystem& system) {
             auto files = DiscFiles();
             files.erase("QEB\\TRAKS\\USA\\VOICES.DAT");
             system.devices[kDevice] = MakeIso(files);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        RecordingSystem system;
        InsertCd(system, DiscFiles());
        c.make(system);

        LaunchState state;
        ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
        EXPECT_EQ(CopiedInOrder(system), InManifestOrder());
        EXPECT_TRUE(WrittenFromTheDevice(system).empty());
        EXPECT_TRUE(system.CallsOf(L"message ").empty());
        // The drive is told to read ahead the very files copied, in their
        // order, and to let go once the staging is over.
        std::vector<std::string> foretold;
        for (const auto& sources : system.readAheads)
            for (const std::wstring& source : sources)
                foretold.push_back(Narrow(source.substr(3)));
        EXPECT_EQ(foretold, InManifestOrder());
        ASSERT_FALSE(system.readAheads.empty());
        EXPECT_TRUE(system.readAheads.back().empty());
    }
}

// The CD in E: with its last file in path order, the game, three sectors
// long, and its last sector unreadable on the raw device; the pieces of the
// copy end inside sectors, so that the device gives the game's first two
// sectors before it fails.
const std::wstring kGameOnCd = L"E:\\QEB\\ZOLQEB.EXE";
const std::wstring kGameStaged = kApp + L"\\ZOLQEB.EXE";
constexpr std::int64_t kGameBytes = 5000;

void InsertCdWhoseLastSectorFails(RecordingSystem& system)
{
    auto files = DiscFiles();
    files["QEB\\ZOLQEB.EXE"] = std::string(kGameBytes, 'g');
    InsertCd(system, files);
    system.files[kGameOnCd] = kGameBytes;
    system.deviceFailsFrom[kDevice] = static_cast<std::uint32_t>(system.devices[kDevice].size() / 2048 - 1);
    system.copyChunk = 3000;
}

TEST(DiscOrder, AFileTheDeviceFailsToGiveIsCopiedThroughTheFileSystem)
{
    RecordingSystem system;
    InsertCdWhoseLastSectorFails(system);

    LaunchState state;
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    EXPECT_EQ(system.CallsOf(L"copy "), std::vector<std::wstring>{L"copy " + kGameOnCd + L" -> " + kGameStaged});
    EXPECT_EQ(system.files.at(kGameStaged), kGameBytes) << "copied whole";
    EXPECT_EQ(WrittenFromTheDevice(system).size(), InManifestOrder().size());
    EXPECT_EQ(WrittenFromTheDevice(system).back(), "QEB\\ZOLQEB.EXE") << "tried on the device first";
    EXPECT_TRUE(system.CallsOf(L"message ").empty());
    EXPECT_EQ(system.progress.back().first, system.progress.back().second);
    EXPECT_FALSE(system.CallsOf(L"write " + kApp + L"\\dosbox.conf").empty());
}

TEST(DiscOrder, AFileNeitherTheDeviceNorTheFileSystemGivesStopsTheRun)
{
    RecordingSystem system;
    InsertCdWhoseLastSectorFails(system);
    system.unreadableAfter[kGameOnCd] = 0;

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
    const auto messages = system.CallsOf(L"message ");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(kGameOnCd), std::wstring::npos) << messages[0];
    EXPECT_NE(messages[0].find(L"Data error (cyclic redundancy check)."), std::wstring::npos) << messages[0];
    EXPECT_GT(system.fedBytes.size(), 100u);
    for (const auto& [staged, bytes] : system.fedBytes)
        EXPECT_FALSE(system.files.count(staged)) << "copied before, so taken away again";
    EXPECT_FALSE(system.files.count(kGameStaged));
    EXPECT_TRUE(system.CallsOf(L"write " + kApp + L"\\dosbox.conf").empty());
}

// Past the volume a disc holds the gap before its audio track, or nothing:
// a drive retries each sector there it cannot read, for seconds.
TEST(DiscOrder, RunsOfSectorsStayOnTheVolume)
{
    const struct {
        const char* disc;
        std::uint32_t declaredBeyond;  // sectors the volume declares past its files
        std::uint32_t gapSectors;      // unreadable sectors after them on the disc
        std::size_t failedReads;
    } cases[] = {
        {"the volume's end before a gap", 0, 150, 0},
        {"a volume declaring more than the disc holds", 150, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disc);
        RecordingSystem system;
        InsertCd(system, DiscFiles());
        std::string& disc = system.devices[kDevice];
        const auto volumeSectors = static_cast<std::uint32_t>(disc.size() / 2048);
        const std::uint32_t declared = volumeSectors + c.declaredBeyond;
        for (int i = 0; i < 4; ++i)
            disc[16 * 2048 + 80 + i] = disc[16 * 2048 + 87 - i] = static_cast<char>(declared >> (8 * i));
        disc.append(std::size_t{c.gapSectors} * 2048, '\0');
        system.deviceFailsFrom[kDevice] = volumeSectors;

        LaunchState state;
        ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
        EXPECT_EQ(WrittenFromTheDevice(system).size(), InManifestOrder().size());
        std::size_t failed = 0;
        for (const auto& read : system.sectorReads) {
            failed += read.ok ? 0 : 1;
            EXPECT_LE(read.first + read.count, declared) << "read past the volume from sector " << read.first;
        }
        EXPECT_EQ(failed, c.failedReads) << "a run that failed is not widened there again";
    }
}

TEST(DiscOrder, ClosingWhileTheVolumeIsReadCopiesNothing)
{
    RecordingSystem system;
    InsertCd(system, DiscFiles());
    system.cancelWhen = [](const RecordingSystem& s) { return !s.CallsOf(L"raw device ").empty(); };

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kCancelled);
    EXPECT_TRUE(system.CallsOf(L"copy ").empty());
    EXPECT_TRUE(system.CallsOf(L"message ").empty());
}

}  // namespace
}  // namespace zolvan
