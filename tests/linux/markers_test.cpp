// Markers as lock files, and the program that holds one while it runs.
#include "linux/markers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "linux/linux_system.h"
#include "temp_folder.h"

namespace zolvan {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::Wide;
using testing::WriteBytes;

// Each test's markers live in a runtime folder of its own.
class Markers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1), 0); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    TempFolder runtime;
    LinuxSystem system{nullptr};
};

// Another process that takes the marker and holds it until Release().
class MarkerHolder {
public:
    explicit MarkerHolder(const std::wstring& name)
    {
        int ready[2];
        int release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        child_ = fork();
        if (child_ == 0) {
            close(release[1]);  // else its own copy keeps the pipe open
            close(ready[0]);
            UniqueFd marker = OpenMarker(name, false);
            const char locked = marker.valid() && LockMarker(marker.get()) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &locked, 1);
            char ignored;
            (void)!read(release[0], &ignored, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char locked = 0;
        EXPECT_EQ(read(ready[0], &locked, 1), 1);
        EXPECT_EQ(locked, 'y');
        close(ready[0]);
    }
    ~MarkerHolder() { Release(); }
    void Release()
    {
        if (child_ <= 0)
            return;
        close(release_);
        int status = 0;
        EXPECT_EQ(waitpid(child_, &status, 0), child_);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
};

TEST(MarkerFileName, KeepsLettersDigitsAndDashes)
{
    EXPECT_EQ(MarkerFileName(L"Zolvan-Launcher-1a2B"), "Zolvan-Launcher-1a2B.lock");
    EXPECT_EQ(MarkerFileName(L"Local\\a b/../\u00E9"), "Local_a_b_____.lock");
}

TEST_F(Markers, AMarkerExistsWhileAnotherProcessHoldsIt)
{
    EXPECT_FALSE(system.MarkerExists(L"game"));
    MarkerHolder holder(L"game");
    EXPECT_TRUE(system.MarkerExists(L"game"));
    EXPECT_FALSE(system.ClaimLauncherMarker(L"game"));
    holder.Release();
    EXPECT_FALSE(system.MarkerExists(L"game"));
}

TEST_F(Markers, ClaimHoldsTheLauncherMarkerForTheProcess)
{
    ASSERT_TRUE(system.ClaimLauncherMarker(L"launcher"));
    const pid_t child = fork();
    if (child == 0) {
        LinuxSystem other(nullptr);
        _exit(other.MarkerExists(L"launcher") && !other.ClaimLauncherMarker(L"launcher") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class FrontWindow final : public WindowLink {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
    void StopTimer() override {}
    void ShowProgress(int) override {}
    bool CancelRequested() override { return false; }
    void BringToFront(std::uint64_t windowId) override { raised.push_back(windowId); }
    std::vector<std::uint64_t> raised;
};

// A second start raises the window the first one published in its marker.
TEST_F(Markers, ShowOtherLauncherRaisesThePublishedWindow)
{
    FrontWindow window;
    LinuxSystem second(&window);
    second.ShowOtherLauncher(L"launcher");  // no launcher yet: nothing to raise
    ASSERT_TRUE(system.ClaimLauncherMarker(L"launcher"));
    second.ShowOtherLauncher(L"launcher");  // a launcher without its window yet
    PublishLauncherWindow(0x2000fe);
    second.ShowOtherLauncher(L"launcher");
    EXPECT_EQ(window.raised, std::vector<std::uint64_t>{0x2000fe});
}

// A runtime folder others may enter is not used; /tmp's own folder is.
TEST_F(Markers, ASharedRuntimeFolderIsPassedOver)
{
    ASSERT_EQ(chmod(runtime.path().c_str(), 0777), 0);
    const auto path = MarkerPath(L"m");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->rfind("/tmp/zolvan-" + std::to_string(getuid()) + "/", 0), 0u) << *path;
}

class StartProgram : public Markers {
protected:
    void SetUp() override
    {
        Markers::SetUp();
        ASSERT_EQ(mkdir((folder / "work").c_str(), 0755), 0);
        // Says where it runs, with which arguments and descriptors, then waits.
        WriteBytes(folder / "emulator",
                   "#!/bin/sh\n"
                   "{ pwd; echo \"$#:$*\"; ls -l /proc/$$/fd; } > started.tmp && mv started.tmp started\n"
                   "while [ ! -e stop ]; do sleep 0.02; done\n");
        ASSERT_EQ(chmod((folder / "emulator").c_str(), 0755), 0);
    }

    std::string WaitForStart()
    {
        for (int tries = 0; tries < 500 && access((folder / "work/started").c_str(), F_OK) != 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadBytes(folder / "work/started");
    }

    void StopAndReap()
    {
        WriteBytes(folder / "work/stop", "");
        int status = 0;
        while (waitpid(-1, &status, 0) > 0) {
        }
    }

    TempFolder folder;
};

TEST_F(StartProgram, RunsInItsFolderWithItsArgumentsAndHoldsTheMarker)
{
    ASSERT_TRUE(system.ClaimLauncherMarker(L"launcher"));
    // Stands for a descriptor a library opened without close-on-exec.
    WriteBytes(folder / "stray", "");
    UniqueFd stray(open((folder / "stray").c_str(), O_RDONLY));
    ASSERT_TRUE(stray.valid());

    ASSERT_TRUE(system.StartProgram(Wide(folder / "emulator"), L"-conf  dosbox.conf -noconsole",
                                    Wide(folder / "work"), L"game")
                    .ok());
    const std::string started = WaitForStart();
    char real[PATH_MAX];
    ASSERT_NE(realpath((folder / "work").c_str(), real), nullptr);
    EXPECT_EQ(started.substr(0, started.find('\n')), real);
    EXPECT_NE(started.find("\n3:-conf dosbox.conf -noconsole\n"), std::string::npos) << started;
    EXPECT_TRUE(system.MarkerExists(L"game"));
    // The program holds the game's marker and nothing else of ours.
    EXPECT_NE(started.find("game.lock"), std::string::npos) << started;
    EXPECT_EQ(started.find("launcher.lock"), std::string::npos) << started;
    EXPECT_EQ(started.find("stray"), std::string::npos) << started;

    StopAndReap();
    EXPECT_FALSE(system.MarkerExists(L"game"));
}

TEST_F(StartProgram, NoArgumentsAtAll)
{
    ASSERT_TRUE(system.StartProgram(Wide(folder / "emulator"), L"", Wide(folder / "work"), L"game").ok());
    EXPECT_NE(WaitForStart().find("\n0:\n"), std::string::npos);
    StopAndReap();
}

TEST_F(StartProgram, AProgramThatCannotRunGivesTheReason)
{
    WriteBytes(folder / "not-executable", "#!/bin/sh\n");
    const struct {
        std::string program;
        std::string workingFolder;
        const wchar_t* reason;
    } cases[] = {
        {folder / "missing", folder / "work", L"No such file or directory."},
        {folder / "not-executable", folder / "work", L"Permission denied."},
        {folder / "emulator", folder / "no-such-folder", L"No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + " in " + c.workingFolder);
        EXPECT_EQ(system.StartProgram(Wide(c.program), L"", Wide(c.workingFolder), L"game").reason, c.reason);
        EXPECT_FALSE(system.MarkerExists(L"game"));
    }
}

}  // namespace
}  // namespace zolvan
