// Copies and writes that replace their destination whole or not at all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include "linux/linux_system.h"
#include "temp_folder.h"

namespace zolvan {
namespace {

using testing::EntriesOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::Wide;
using testing::WriteBytes;

// What a drive of 2 MB/s reads in a tenth of a second: no copy may go
// longer without asking whether to stop.
constexpr std::int64_t kMostBytesBetweenQuestions = 200 * 1000;

struct stat StatusOf(const std::string& path)
{
    struct stat status = {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

void SetTimes(const std::string& path, time_t accessed, time_t modified)
{
    const struct timespec times[2] = {{accessed, 0}, {modified, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class Copy : public ::testing::Test {
protected:
    TempFolder cd;
    TempFolder app;
    LinuxSystem system{nullptr};
    std::vector<std::int64_t> told;
    CopyListener listener = [this](std::int64_t copied) {
        told.push_back(copied);
        return true;
    };
};

TEST_F(Copy, KeepsTheSourcesDatesAndTellsItsProgressOften)
{
    const std::string content(1024 * 1024 + 7, 'z');
    WriteBytes(cd / "ZON_101.DAT", content);
    SetTimes(cd / "ZON_101.DAT", 800000000, 700000000);
    const auto outcome = system.CopyReplacing(Wide(cd / "ZON_101.DAT"), Wide(app / "ZON_101.DAT"), listener);
    ASSERT_EQ(outcome.result, CopyResult::kCopied);
    // Dates first: reading the copy may date its access anew.
    const auto status = StatusOf(app / "ZON_101.DAT");
    EXPECT_EQ(status.st_mtime, 700000000);
    EXPECT_EQ(status.st_atime, 800000000);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(ReadBytes(app / "ZON_101.DAT"), content);

    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), static_cast<std::int64_t>(content.size()));
    std::int64_t before = 0;
    for (std::int64_t copied : told) {
        EXPECT_LE(copied - before, kMostBytesBetweenQuestions);
        before = copied;
    }
}

TEST_F(Copy, ReplacesAReadOnlyDestination)
{
    WriteBytes(cd / "a", "new");
    WriteBytes(app / "a", "old and longer");
    ASSERT_EQ(chmod((app / "a").c_str(), 0444), 0);
    ASSERT_EQ(system.CopyReplacing(Wide(cd / "a"), Wide(app / "a"), listener).result, CopyResult::kCopied);
    EXPECT_EQ(ReadBytes(app / "a"), "new");
    EXPECT_EQ(StatusOf(app / "a").st_mode & 0777, 0644u);
}

TEST_F(Copy, CancelledCopyLeavesNothingAndKeepsTheOldFile)
{
    WriteBytes(cd / "big", std::string(512 * 1024, 'b'));
    WriteBytes(app / "big", "old");
    int asked = 0;
    const auto outcome = system.CopyReplacing(Wide(cd / "big"), Wide(app / "big"),
                                              [&](std::int64_t) { return ++asked < 2; });
    EXPECT_EQ(outcome.result, CopyResult::kCancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(EntriesOf(app.path()), std::vector<std::string>{"big"});
    EXPECT_EQ(ReadBytes(app / "big"), "old");
}

TEST_F(Copy, FailuresSayWhichSideAndLeaveNothing)
{
    WriteBytes(cd / "a", "x");
    const struct {
        const char* what;
        std::string source;
        std::string destination;
        CopyResult result;
        const wchar_t* reason;
    } cases[] = {
        {"no source", cd / "missing", app / "a", CopyResult::kSourceFailed, L"No such file or directory."},
        {"source is a folder", cd.path(), app / "a", CopyResult::kSourceFailed, L"Is a directory."},
        {"no destination folder", cd / "a", app / "no/a", CopyResult::kDestinationFailed,
         L"No such file or directory."},
        {"destination is a folder", cd / "a", app.path(), CopyResult::kDestinationFailed, L"Is a directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = system.CopyReplacing(Wide(c.source), Wide(c.destination), listener);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_TRUE(EntriesOf(app.path()).empty());
    }
}

// A full disk, as a small tmpfs in a mount namespace of a child's own, which
// goes with the child: no mount is left behind.
TEST_F(Copy, AFullDiskIsSaidSoAndLeavesNothing)
{
    WriteBytes(cd / "big", std::string(1024 * 1024, 'f'));
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", app.path().c_str(), "tmpfs", 0, "size=256k") != 0)
            _exit(77);
        LinuxSystem inChild(nullptr);
        const auto outcome = inChild.CopyReplacing(Wide(cd / "big"), Wide(app / "big"), [](std::int64_t) { return true; });
        const bool full = outcome.result == CopyResult::kDestinationFull && outcome.reason == L"No space left on device.";
        _exit(full && EntriesOf(app.path()).empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace to be had here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Copy, WriteReplacingTakesTheFeedsBytesAndTheDate)
{
    const std::int64_t length = 300 * 1000;
    const ByteFeed feed = [](std::int64_t offset, void* into, std::size_t count) {
        auto* bytes = static_cast<unsigned char*>(into);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<unsigned char>((offset + static_cast<std::int64_t>(i)) % 251);
        return Outcome{};
    };
    const auto outcome = system.WriteReplacing(Wide(app / "TRACK02.WAV"), length, feed, listener, 946684800);
    ASSERT_EQ(outcome.result, CopyResult::kCopied);
    EXPECT_EQ(StatusOf(app / "TRACK02.WAV").st_mtime, 946684800);
    EXPECT_EQ(StatusOf(app / "TRACK02.WAV").st_atime, 946684800);
    const std::string written = ReadBytes(app / "TRACK02.WAV");
    ASSERT_EQ(written.size(), static_cast<std::size_t>(length));
    EXPECT_EQ(static_cast<unsigned char>(written[299999]), 299999 % 251);
    EXPECT_EQ(told.back(), length);

    // Without a date it is dated now.
    ASSERT_EQ(system.WriteReplacing(Wide(app / "now"), 1, feed, listener, std::nullopt).result,
              CopyResult::kCopied);
    EXPECT_GT(StatusOf(app / "now").st_mtime, 946684800);
}

TEST_F(Copy, FeedThatFailsEndsTheWriteAsItsSourceAndLeavesNothing)
{
    int fed = 0;
    const ByteFeed feed = [&](std::int64_t, void*, std::size_t) {
        return ++fed < 3 ? Outcome{} : Outcome{L"The disc cannot be read."};
    };
    const auto outcome = system.WriteReplacing(Wide(app / "TRACK02.WAV"), 1024 * 1024, feed, listener, 0);
    EXPECT_EQ(outcome.result, CopyResult::kSourceFailed);
    EXPECT_EQ(outcome.reason, L"The disc cannot be read.");
    EXPECT_TRUE(EntriesOf(app.path()).empty());
}

}  // namespace
}  // namespace zolvan
