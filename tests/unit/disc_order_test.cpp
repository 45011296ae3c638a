// A CD in a drive is copied in the order its files lie on the disc, as the
// drive's raw device shows it, and in the manifest's order, without a word,
// wherever that order cannot be had for sure.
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
using testing::RecordingSystem;

const std::wstring kDevice = L"\\\\.\\E:";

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

std::vector<std::string> InManifestOrder()
{
    std::vector<std::string> paths;
    for (const auto& entry : StagingManifest())
        if (entry.folder != L"TRAKS\\AL\\")
            paths.push_back("QEB\\" + Narrow(entry.RelativePath()));
    return paths;
}

TEST(DiscOrder, ACdInADriveIsCopiedInTheOrderOfItsSectors)
{
    RecordingSystem system;
    InsertCd(system, DiscFiles());

    LaunchState state;
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    std::vector<std::string> byPath = InManifestOrder();
    std::sort(byPath.begin(), byPath.end());
    EXPECT_EQ(CopiedInOrder(system), byPath);
    EXPECT_NE(byPath, InManifestOrder()) << "the fixture must tell the two orders apart";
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
        EXPECT_TRUE(system.CallsOf(L"message ").empty());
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
