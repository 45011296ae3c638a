// The seam's file operations on real folders.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "linux/linux_system.h"
#include "temp_folder.h"

namespace zolvan {
namespace {

using testing::EntriesOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::Wide;
using testing::WriteBytes;

class FileOperations : public ::testing::Test {
protected:
    TempFolder folder;
    LinuxSystem system{nullptr};
};

TEST_F(FileOperations, TheProgramsFolderAndTheMountsAsDrives)
{
    EXPECT_EQ(system.AppFolder(), std::filesystem::canonical("/proc/self/exe").parent_path().wstring());
    const auto drives = system.CdDrives();
    EXPECT_TRUE(std::any_of(drives.begin(), drives.end(), [](const CdDrive& d) { return d.root == L"/"; }));
    EXPECT_FALSE(std::any_of(drives.begin(), drives.end(), [](const CdDrive& d) { return d.root == L"/proc"; }));
}

TEST_F(FileOperations, FileLengthOfRegularFilesOnly)
{
    WriteBytes(folder / "game.exe", "12345");
    WriteBytes(folder / "empty", "");
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("game.exe", (folder / "link").c_str()), 0);
    const struct {
        const char* name;
        std::optional<std::int64_t> length;
    } cases[] = {{"game.exe", 5}, {"empty", 0}, {"link", 5}, {"sub", std::nullopt}, {"missing", std::nullopt},
                 {"game.exe/x", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(system.FileLength(Wide(folder / c.name)), c.length);
    }
    EXPECT_EQ(system.FileLength(L"/dev/null"), std::nullopt);
}

TEST_F(FileOperations, RemoveFileRemovesOneFile)
{
    WriteBytes(folder / "a", "x");
    system.RemoveFile(Wide(folder / "a"));
    system.RemoveFile(Wide(folder / "never"));
    EXPECT_TRUE(EntriesOf(folder.path()).empty());
}

TEST_F(FileOperations, FileNamesInListsFilesNotFolders)
{
    WriteBytes(folder / "ZON_101.DAT", "1");
    WriteBytes(folder / "b", "2");
    ASSERT_EQ(mkdir((folder / "SUB").c_str(), 0755), 0);
    ASSERT_EQ(symlink("SUB", (folder / "to-folder").c_str()), 0);
    auto names = system.FileNamesIn(Wide(folder.path()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"ZON_101.DAT", L"b"}));
    EXPECT_TRUE(system.FileNamesIn(Wide(folder / "missing")).empty());
}

TEST_F(FileOperations, CreateFolderSucceedsWhenThere)
{
    EXPECT_TRUE(system.CreateFolder(Wide(folder / "MISC")).ok());
    EXPECT_TRUE(system.CreateFolder(Wide(folder / "MISC")).ok());
    WriteBytes(folder / "file", "");
    EXPECT_EQ(system.CreateFolder(Wide(folder / "file")).reason, L"File exists.");
    EXPECT_EQ(system.CreateFolder(Wide(folder / "no/such")).reason, L"No such file or directory.");
}

TEST_F(FileOperations, SpaceOnAFolder)
{
    const auto space = system.SpaceOn(Wide(folder.path()));
    ASSERT_TRUE(space);
    EXPECT_GT(space->freeBytes, 0);
    EXPECT_GE(space->clusterBytes, 512);
    EXPECT_EQ(system.SpaceOn(Wide(folder / "missing")), std::nullopt);
}

TEST_F(FileOperations, ProbeWritableLeavesNothing)
{
    EXPECT_TRUE(system.ProbeWritable(Wide(folder.path())).ok());
    EXPECT_TRUE(EntriesOf(folder.path()).empty());
    EXPECT_EQ(system.ProbeWritable(Wide(folder / "missing")).reason, L"No such file or directory.");
}

TEST_F(FileOperations, ReadableFileReadsAtAnyOffsetAndNotPastItsEnd)
{
    WriteBytes(folder / "image.iso", "0123456789");
    const auto opened = system.OpenReadable(Wide(folder / "image.iso"));
    ASSERT_TRUE(opened.file);
    EXPECT_EQ(opened.file->Size(), 10u);
    char bytes[4] = {};
    ASSERT_TRUE(opened.file->ReadAt(6, bytes, 4).ok());
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_FALSE(opened.file->ReadAt(8, bytes, 4).ok());
    EXPECT_EQ(system.OpenReadable(Wide(folder / "missing")).reason, L"No such file or directory.");
    EXPECT_FALSE(system.OpenReadable(Wide(folder.path())).file);
}

// Only a CD drive's block device is read by sectors.
TEST_F(FileOperations, OpenSectorsRefusesWhatIsNoCdDrive)
{
    WriteBytes(folder / "image.iso", std::string(4096, 'x'));
    for (const std::string& device : {folder / "image.iso", std::string("/dev/null"), folder / "missing"}) {
        SCOPED_TRACE(device);
        const auto opened = system.OpenSectors(Wide(device));
        EXPECT_FALSE(opened.reader);
        EXPECT_FALSE(opened.reason.empty());
        EXPECT_FALSE(opened.refused);
    }
}

// What OpenSectors tells a user the device's permissions keep out, as the
// user nobody in a child of ours: whether it was refused, and the group named.
std::string OpenedAsNobody(const std::string& device)
{
    const passwd* nobody = getpwnam("nobody");
    int results[2];
    if (nobody == nullptr || pipe(results) != 0)
        return "no child";
    const pid_t child = fork();
    if (child == 0) {
        close(results[0]);
        if (setgroups(0, nullptr) != 0 || setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
            setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)
            _exit(1);
        LinuxSystem nobodys{nullptr};
        const OpenedSectors opened = nobodys.OpenSectors(Wide(device));
        const std::string told = (opened.refused ? "refused, group " : "not refused, group ") +
                                 std::string(opened.readersGroup.begin(), opened.readersGroup.end());
        _exit(write(results[1], told.data(), told.size()) == static_cast<ssize_t>(told.size()) ? 0 : 1);
    }
    close(results[1]);
    std::string told;
    char buffer[256];
    for (ssize_t got; (got = read(results[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<std::size_t>(got));
    close(results[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "no child";
    return told;
}

// A refusal is told with the group whose members may read the device, where
// joining it would help: not root's, nor one the device's mode keeps out.
TEST_F(FileOperations, OpenSectorsTellsARefusalAndTheGroupThatMayRead)
{
    const group* cdrom = getgrnam("cdrom");
    if (geteuid() != 0 || cdrom == nullptr || getpwnam("nobody") == nullptr)
        GTEST_SKIP() << "needs root, a group cdrom and a user nobody";
    const gid_t readers = cdrom->gr_gid;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string device = folder / "sr0";
    WriteBytes(device, std::string(2048, 'x'));
    const struct {
        gid_t group;
        mode_t mode;
        const char* told;
    } cases[] = {
        {readers, 0640, "refused, group cdrom"},
        {readers, 0600, "refused, group "},
        {0, 0640, "refused, group "},
        {readers, 0644, "not refused, group "},  // opened: a file, not a drive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "group " << c.group << ", mode " << std::oct << c.mode);
        ASSERT_EQ(chown(device.c_str(), 0, c.group), 0);
        ASSERT_EQ(chmod(device.c_str(), c.mode), 0);
        EXPECT_EQ(OpenedAsNobody(device), c.told);
    }
}

TEST_F(FileOperations, WriteTextFileIsUtf8AndWholeOrNothing)
{
    const std::string path = folder / "dosbox.conf";
    ASSERT_TRUE(system.WriteTextFile(Wide(path), L"[autoexec]\nREM \u00E9t\u00E9\n").ok());
    EXPECT_EQ(ReadBytes(path), "[autoexec]\nREM \xC3\xA9t\xC3\xA9\n");

    // Text UTF-8 cannot hold: the old content stays, and nothing else is left.
    const std::wstring unencodable = std::wstring(L"new") + static_cast<wchar_t>(0xD800);
    EXPECT_FALSE(system.WriteTextFile(Wide(path), unencodable).ok());
    EXPECT_EQ(ReadBytes(path), "[autoexec]\nREM \xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(EntriesOf(folder.path()), std::vector<std::string>{"dosbox.conf"});

    // A read-only file is replaced; what is left is writable.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_TRUE(system.WriteTextFile(Wide(path), L"again").ok());
    EXPECT_EQ(ReadBytes(path), "again");
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);

    EXPECT_EQ(system.WriteTextFile(Wide(folder / "no/such.conf"), L"x").reason, L"No such file or directory.");
}

}  // namespace
}  // namespace zolvan
