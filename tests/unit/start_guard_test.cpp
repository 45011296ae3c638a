// Whether a start may run: the decision over the markers, and that the names
// of the markers keep folders apart and survive any folder name.
#include "launch/start_guard.h"

#include <gtest/gtest.h>

#include "launch/launch_sequence.h"
#include "base/texts.h"
#include "recording_system.h"
#include "staging/manifest.h"

namespace zolvan {
namespace {

using testing::RecordingSystem;

const std::wstring kApp = L"C:\\Games\\Zolvan";

struct DecisionCase {
    const char* name;
    friend void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }
    bool launcherRunning;
    bool gameRunning;
    StartDecision decision;
    std::vector<std::wstring> calls;  // after the claim
};

class StartDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(StartDecisionTest, DecidesBeforeTouchingAnything)
{
    const DecisionCase& c = GetParam();
    const GuardNames names = GuardNamesFor(kApp);
    RecordingSystem system;
    if (c.launcherRunning)
        system.markers.insert(names.launcher);
    if (c.gameRunning)
        system.markers.insert(names.game);

    EXPECT_EQ(DecideStart(system), c.decision);

    std::vector<std::wstring> expected{L"claim " + names.launcher};
    for (const auto& call : c.calls)
        expected.push_back(call);
    EXPECT_EQ(system.calls, expected) << "no file is deleted, copied or written, nothing started";
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartDecisionTest,
    ::testing::Values(
        DecisionCase{"nothing_running", false, false, StartDecision::kRun,
                     {L"marker? " + GuardNamesFor(kApp).game}},
        DecisionCase{"launcher_running", true, false, StartDecision::kLauncherRunning,
                     {L"show other " + GuardNamesFor(kApp).launcher}},
        DecisionCase{"game_running", false, true, StartDecision::kGameRunning,
                     {L"marker? " + GuardNamesFor(kApp).game,
                      L"message Zolvan Zazo: Zolvan Zazo is already running."}},
        // The game's own launcher is still ending: it is the one to show.
        DecisionCase{"launcher_and_game_running", true, true, StartDecision::kLauncherRunning,
                     {L"show other " + GuardNamesFor(kApp).launcher}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartGuard, TheEmulatorStartedByARunHoldsTheGameMarker)
{
    RecordingSystem system;
    ASSERT_EQ(DecideStart(system), StartDecision::kRun);
    for (const auto& entry : StagingManifest())
        system.files[L"E:\\QEB\\" + entry.RelativePath()] = 1;
    LaunchState state;
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kEmulatorStarted);

    // The launcher ends; the emulator goes on, and so does its marker.
    system.markers.erase(GuardNamesFor(kApp).launcher);
    system.calls.clear();
    EXPECT_EQ(DecideStart(system), StartDecision::kGameRunning);
}

TEST(StartGuard, AnEmulatorThatDidNotStartHoldsNoMarker)
{
    RecordingSystem system;
    system.startFailure = L"File not found.";
    system.files[L"E:\\QEB\\ZOLQEB.EXE"] = 1;
    LaunchState state;
    ASSERT_EQ(RunLaunchSequence(system, state), LaunchEnd::kFailed);
    EXPECT_FALSE(system.markers.count(GuardNamesFor(kApp).game));
}

TEST(GuardNames, KeepFoldersApartAndSurviveAnyFolderName)
{
    const GuardNames base = GuardNamesFor(kApp);
    EXPECT_NE(base.launcher, base.game);
    EXPECT_EQ(GuardNamesFor(L"c:\\games\\ZOLVAN").launcher, base.launcher) << "ASCII case is folded";
    for (const std::wstring& other : {std::wstring(L"C:\\Games\\Zolvan2"), std::wstring(L"D:\\Games\\Zolvan"),
                                      std::wstring(L"C:\\Games\\Zolvan\\"), std::wstring(L"C:\\Games\\Zolvän")}) {
        SCOPED_TRACE(std::string(other.begin(), other.end()));
        EXPECT_NE(GuardNamesFor(other).launcher, base.launcher);
    }

    // Object names may hold no backslash after the namespace and must stay
    // far below the system's limit, whatever the folder.
    for (const std::wstring& folder : {std::wstring(L"C:\\Игры\\Золван"), std::wstring(L"X:\\"),
                                       L"C:\\" + std::wstring(30000, L'a'), std::wstring()}) {
        for (const std::wstring& name : {GuardNamesFor(folder).launcher, GuardNamesFor(folder).game}) {
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            ASSERT_EQ(name.rfind(L"Local\\", 0), 0u);
            EXPECT_LT(name.size(), 64u);
            EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);
            for (wchar_t ch : name.substr(6))
                EXPECT_TRUE(std::iswalnum(ch) || ch == L'-') << static_cast<int>(ch);
        }
    }
}

}  // namespace
}  // namespace zolvan
