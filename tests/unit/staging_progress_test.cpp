// The staging's progress and its cancel, through the recording fake: what
// the bar is told, and what a run that the user cancels leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include "launch/launch_sequence.h"
#include "recording_system.h"
#include "staging/manifest.h"

namespace zolvan {
namespace {

using testing::RecordingSystem;

const std::wstring kApp = L"C:\\Games\\Zolvan";

// A CD in E: holding the manifest's files of 100 bytes each, but for every
// `missingEvery`-th file (0: none missing).
void InsertCd(RecordingSystem& system, int missingEvery = 0)
{
    int index = 0;
    for (const auto& entry : StagingManifest()) {
        ++index;
        if (missingEvery > 0 && index % missingEvery == 0 && entry.RelativePath() != L"ZOLQEB.EXE")
            continue;
        system.files[L"E:\\QEB\\" + entry.RelativePath()] = 100;
    }
}

struct ProgressCase {
    const char* name;
    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }
    int missingEvery;
    std::int64_t chunk;
    std::int64_t total;
};

class StagingProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(StagingProgressTest, GoesForwardInOrderAndEndsAtTheTotal)
{
    const ProgressCase& c = GetParam();
    RecordingSystem system;
    InsertCd(system, c.missingEvery);
    system.copyChunk = c.chunk;

    LaunchState state;
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);

    const auto& progress = system.progress;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), std::make_pair(std::int64_t{0}, c.total)) << "reported before the first copy";
    EXPECT_EQ(progress.back(), std::make_pair(c.total, c.total));
    for (std::size_t i = 1; i < progress.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(progress[i].second, c.total);
        EXPECT_GE(progress[i].first, progress[i - 1].first);
        EXPECT_LE(progress[i].first, c.total);
    }
    if (c.chunk > 0) {
        // Within a file too: a large file on a slow CD must move the bar.
        EXPECT_NE(std::find(progress.begin(), progress.end(), std::make_pair(std::int64_t{40}, c.total)),
                  progress.end());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cds, StagingProgressTest,
    ::testing::Values(ProgressCase{"whole_cd_one_report_per_file", 0, 0, 215 * 100},
                      ProgressCase{"whole_cd_within_files", 0, 40, 215 * 100},
                      ProgressCase{"every_third_file_missing", 3, 40, (215 - 70) * 100},  // ZOLQEB.EXE, the third, stays
                      ProgressCase{"only_the_game_executable", 1, 40, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StagingProgress, CdWithEmptyFilesEndsAtAZeroTotal)
{
    RecordingSystem system;
    for (const auto& entry : StagingManifest())
        system.files[L"E:\\QEB\\" + entry.RelativePath()] = 0;
    LaunchState state;
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);
    ASSERT_FALSE(system.progress.empty());
    EXPECT_EQ(system.progress.back(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
}

// Cancels at several moments of the run: the run stops without a
// configuration or an emulator, says nothing, and takes its copies away.
struct CancelCase {
    const char* name;
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
    std::function<bool(const RecordingSystem&)> when;
    int copiesStarted;       // copy calls the run made before it stopped
    bool stoppedWithinFile;  // the copy in progress was abandoned
};

class StagingCancelTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(StagingCancelTest, StopsAndRemovesThisRunsCopies)
{
    const CancelCase& c = GetParam();
    RecordingSystem system;
    InsertCd(system);
    system.copyChunk = 30;
    // What the folder held before the run, a copy left by an earlier one too.
    system.files[kApp + L"\\ZOLVAN.INI"] = 1;
    system.files[kApp + L"\\dosbox.conf"] = 2;
    system.files[kApp + L"\\SAVE.DAT"] = 3;
    auto before = system.files;
    before.erase(kApp + L"\\ZOLVAN.INI");
    system.cancelWhen = c.when;

    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kCancelled);

    EXPECT_EQ(system.files, before) << "the app folder holds what it held, apart from ZOLVAN.INI";
    EXPECT_EQ(system.CallsOf(L"copy ").size(), static_cast<std::size_t>(c.copiesStarted));
    EXPECT_EQ(system.CallsOf(L"stopped ").size(), c.stoppedWithinFile ? 1u : 0u);
    EXPECT_TRUE(system.CallsOf(L"write ").empty());
    EXPECT_TRUE(system.CallsOf(L"start ").empty());
    EXPECT_TRUE(system.CallsOf(L"message ").empty());
}

bool LastCallIs(const RecordingSystem& s, const std::wstring& call)
{
    return !s.calls.empty() && s.calls.back() == call;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StagingCancelTest,
    ::testing::Values(
        CancelCase{"during_the_drive_probe",
                   [](const RecordingSystem& s) { return LastCallIs(s, L"length F:\\QEB\\ZOLQEB.EXE"); }, 0,
                   false},
        CancelCase{"while_the_lengths_are_read",
                   [](const RecordingSystem& s) {
                       return LastCallIs(s, L"length " + kApp + L"\\GLOM\\ZON_101\\ZON.INI");
                   },
                   0, false},
        CancelCase{"between_files",
                   [](const RecordingSystem& s) { return s.copiesMade == 10 && !s.copying; }, 10, false},
        CancelCase{"within_a_file", [](const RecordingSystem& s) { return s.copiesMade == 10 && s.copying; },
                   11, true},
        CancelCase{"after_the_last_copy",
                   [](const RecordingSystem& s) { return s.copiesMade == 215 && !s.copying; }, 215, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StagingCancel, DuringTheProbeStopsProbing)
{
    RecordingSystem system;
    InsertCd(system);
    system.cancelWhen = [](const RecordingSystem& s) { return LastCallIs(s, L"length F:\\QEB\\ZOLQEB.EXE"); };
    LaunchState state;
    EXPECT_EQ(RunLaunchSequence(system, state), LaunchEnd::kCancelled);
    EXPECT_EQ(system.calls.back(), L"length F:\\QEB\\ZOLQEB.EXE");
    EXPECT_TRUE(system.CallsOf(L"folder ").empty());
}

}  // namespace
}  // namespace zolvan
