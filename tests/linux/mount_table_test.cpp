#include "linux/mount_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "linux/final_target.h"
#include "linux/linux_system.h"
#include "linux/text_bytes.h"
#include "temp_folder.h"

namespace zolvan {
namespace {

using testing::TempFolder;

// A system whose /dev holds no links.
std::optional<std::string> NoLinks(const std::string&) { return std::nullopt; }

// As a desktop's /proc/self/mountinfo has it: the root, pseudo file systems,
// a USB stick with a space in its name, two discs, a loop-mounted image and
// a share, in the kernel's order.
constexpr char kMountInfo[] =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
    "25 24 0:23 / /sys/fs/cgroup rw shared:4 - cgroup2 cgroup2 rw\n"
    "26 22 0:5 / /dev rw shared:3 - devtmpfs udev rw,size=4G\n"
    "27 26 0:24 / /dev/pts rw shared:5 - devpts devpts rw,gid=5\n"
    "28 22 0:25 / /run rw,nosuid shared:6 - tmpfs tmpfs rw\n"
    "29 22 7:1 / /snap/core/1 ro shared:7 - squashfs /dev/loop1 ro\n"
    "40 22 8:17 / /media/player/MY\\040STICK rw shared:8 - vfat /dev/sdb1 rw\n"
    "41 22 11:0 / /media/player/ZOLVAN ro shared:9 - iso9660 /dev/sr0 ro\n"
    "42 22 7:2 / /mnt/image ro shared:10 - iso9660 /dev/loop2 ro\n"
    "43 22 11:1 / /media/player/SECOND ro shared:11 - udf /dev/sr1 ro\n"
    "44 22 0:50 / /mnt/share rw shared:12 - nfs4 server:/games rw\n"
    "45 22 0:51 / /mnt/tab\\011and\\134back rw - fuse.rig rig rw\n"
    "this line is not one\n";

TEST(MountTable, ParsesFieldsAndUnescapesMountPoints)
{
    const auto mounts = ParseMountInfo(kMountInfo);
    ASSERT_EQ(mounts.size(), 14u);
    EXPECT_EQ(mounts[8].mountPoint, "/media/player/MY STICK");
    EXPECT_EQ(mounts[8].fileSystem, "vfat");
    EXPECT_EQ(mounts[9].source, "/dev/sr0");
    EXPECT_EQ(mounts[13].mountPoint, "/mnt/tab\tand\\back");
    EXPECT_EQ(mounts[13].fileSystem, "fuse.rig");
}

// Optional fields between the options and "-" vary in number.
TEST(MountTable, TakesAnyNumberOfOptionalFields)
{
    const auto mounts = ParseMountInfo(
        "41 22 11:0 / /cd ro - iso9660 /dev/sr0 ro\n"
        "42 22 11:1 / /cd2 ro shared:9 master:3 propagate_from:2 - iso9660 /dev/sr1 ro\n");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].mountPoint, "/cd");
    EXPECT_EQ(mounts[1].source, "/dev/sr1");
}

TEST(MountTable, DiscsComeLastAndTheFirstListedOfEachKindWins)
{
    struct Expected {
        const wchar_t* root;
        const wchar_t* device;
    };
    const Expected expected[] = {
        {L"/mnt/tab\tand\\back", L""}, {L"/mnt/share", L""},
        {L"/mnt/image", L""},          {L"/media/player/MY STICK", L""},
        {L"/", L""},                   {L"/media/player/SECOND", L"/dev/sr1"},
        {L"/media/player/ZOLVAN", L"/dev/sr0"},
    };
    const auto drives = CdDrivesOf(ParseMountInfo(kMountInfo), NoLinks);
    ASSERT_EQ(drives.size(), std::size(expected));
    for (std::size_t i = 0; i < drives.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drives[i].root, expected[i].root);
        EXPECT_EQ(drives[i].device, expected[i].device);
        EXPECT_EQ(drives[i].dosLetter, L"D");
    }
}

// /dev/srN only: a partition of a disk whose name begins so is no drive.
TEST(MountTable, OnlySrDevicesAreOpticalDrives)
{
    const auto drives = CdDrivesOf({{"/a", "iso9660", "/dev/sr0"}, {"/b", "ext4", "/dev/srx"},
                                    {"/c", "iso9660", "/dev/sr"}, {"/d", "iso9660", "/dev/sr10"}},
                                   NoLinks);
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[0].root, L"/c");
    EXPECT_EQ(drives[1].root, L"/b");
    EXPECT_EQ(drives[2].device, L"/dev/sr10");
    EXPECT_EQ(drives[3].device, L"/dev/sr0");
}

// An fstab line or a desktop may mount a drive by a link to it: the drive
// is the link's final target, and only a link under /dev/ is followed.
TEST(MountTable, ALinkUnderDevToAnSrDeviceIsThatDrive)
{
    const std::map<std::string, std::string> links = {
        {"/dev/cdrom", "/dev/sr0"},
        {"/dev/disk/by-id/usb-DRIVE-0:0", "/dev/sr1"},
        {"/dev/disk/by-label/DATA", "/dev/sdb1"},
        {"/media/cdrom-link", "/dev/sr2"},
    };
    const FinalTarget finalTarget = [&](const std::string& link) -> std::optional<std::string> {
        const auto found = links.find(link);
        if (found == links.end())
            return std::nullopt;
        return found->second;
    };
    const struct {
        const char* source;
        const wchar_t* device;  // empty: no optical drive
    } cases[] = {
        {"/dev/cdrom", L"/dev/sr0"},
        {"/dev/disk/by-id/usb-DRIVE-0:0", L"/dev/sr1"},
        {"/dev/sr3", L"/dev/sr3"},
        {"/dev/disk/by-label/DATA", L""},  // a link to a disk's partition
        {"/dev/dvd", L""},                 // no link, or one that leads nowhere
        {"/media/cdrom-link", L""},        // outside /dev
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto drives = CdDrivesOf({{"/media/cd", "iso9660", c.source}}, finalTarget);
        ASSERT_EQ(drives.size(), 1u);
        EXPECT_EQ(drives[0].root, L"/media/cd");
        EXPECT_EQ(drives[0].device, c.device);
    }
    // A linked drive is a drive still: it comes after the other mounts.
    const auto drives = CdDrivesOf({{"/media/cd", "iso9660", "/dev/cdrom"}, {"/", "ext4", "/dev/sda2"}}, finalTarget);
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[1].root, L"/media/cd");
}

// The file system that holds a path, as the messages name the disk to free.
TEST(MountTable, TheMountPointThatHoldsAPathIsTheLongestOfItsFolders)
{
    const std::vector<Mount> mounts = ParseMountInfo(kMountInfo);
    const struct {
        const char* path;
        std::optional<std::string> point;
    } cases[] = {
        {"/home/player/Games/Zolvan", "/"},
        {"/", "/"},
        {"/media/player/MY STICK/Zolvan", "/media/player/MY STICK"},
        {"/media/player/MY STICK", "/media/player/MY STICK"},
        {"/media/player/MY STICKER/Zolvan", "/"},  // a name that begins as a mount point's
        {"/mnt/share/games/Zolvan", "/mnt/share"},
        {"/mnt/tab\tand\\back/Zolvan", "/mnt/tab\tand\\back"},
        {"/run/user/1000", "/run"},
        {"relative/Zolvan", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MountPointOf(mounts, c.path), c.point);
    }
    // A mount inside another, and one over another: the innermost, and of
    // two on one point the later, which hides the earlier.
    const std::vector<Mount> stacked = {{"/", "ext4", "/dev/sda2"},
                                        {"/home/player/big disk", "ext4", "/dev/sdb1"},
                                        {"/home", "ext4", "/dev/sda3"},
                                        {"/home/player/big disk", "xfs", "/dev/sdc1"}};
    EXPECT_EQ(MountPointOf(stacked, "/home/player/big disk/Zolvan"), "/home/player/big disk");
    EXPECT_EQ(MountPointOf(stacked, "/home/player/Zolvan"), "/home");
    EXPECT_EQ(MountPointOf({{"/home", "ext4", "/dev/sda3"}}, "/opt/Zolvan"), std::nullopt) << "no root listed";
}

// The seam's SpaceOn tells the mount point holding the folder, as this
// process's mount table lists it: the folder's own file system's root, one
// of its folders, whatever link leads there.
TEST(MountTable, SpaceOnTellsTheMountPointHoldingTheFolder)
{
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "Zolvan").c_str(), 0755), 0);
    ASSERT_EQ(symlink((folder / "Zolvan").c_str(), (folder / "link").c_str()), 0);
    LinuxSystem system(nullptr);
    const auto space = system.SpaceOn(PathOfBytes(folder / "Zolvan"));
    ASSERT_TRUE(space);
    const std::string root = PathBytes(space->root);
    ASSERT_FALSE(root.empty());

    char* real = realpath((folder / "Zolvan").c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string path = real;
    free(real);
    EXPECT_TRUE(root == "/" || path == root || path.rfind(root + "/", 0) == 0) << root << " holds " << path;
    struct stat atRoot, atFolder;
    ASSERT_EQ(stat(root.c_str(), &atRoot), 0);
    ASSERT_EQ(stat(path.c_str(), &atFolder), 0);
    EXPECT_EQ(atRoot.st_dev, atFolder.st_dev) << "the same file system";
    std::ifstream mountInfo("/proc/self/mountinfo");
    const std::string table((std::istreambuf_iterator<char>(mountInfo)), std::istreambuf_iterator<char>());
    bool listed = false;
    for (const Mount& mount : ParseMountInfo(table))
        listed = listed || mount.mountPoint == root;
    EXPECT_TRUE(listed) << root;

    const auto throughLink = system.SpaceOn(PathOfBytes(folder / "link"));
    ASSERT_TRUE(throughLink);
    EXPECT_EQ(throughLink->root, space->root);
}

// The seam's own resolution, on real links: udev's relative ones, chains,
// and links that lead nowhere or round in a circle.
TEST(FinalTarget, FollowsEveryLinkToTheEnd)
{
    TempFolder folder;
    const std::string dev = folder.path();
    ASSERT_EQ(mkdir((dev + "/disk").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dev + "/disk/by-id").c_str(), 0755), 0);
    testing::WriteBytes(dev + "/sr0", "");
    const std::pair<const char*, std::string> made[] = {
        {"cdrom", dev + "/sr0"},           // absolute
        {"disk/by-id/usb-DRIVE", "../../sr0"},  // relative to its folder
        {"dvd", "cdrom"},                  // a link to a link
        {"scd0", "disk/by-id/usb-DRIVE"},  // through a relative one in a folder
        {"stale", "sr9"},                  // to nothing
        {"loop-a", "loop-b"},
        {"loop-b", "loop-a"},
    };
    for (const auto& [link, target] : made)
        ASSERT_EQ(symlink(target.c_str(), (dev + "/" + link).c_str()), 0) << link;
    // 40 links in a row reach the end; 41 are too many, as for the kernel.
    for (int i = 1; i <= 41; ++i)
        ASSERT_EQ(symlink((i == 1 ? dev + "/sr0" : "chain" + std::to_string(i - 1)).c_str(),
                          (dev + "/chain" + std::to_string(i)).c_str()),
                  0);

    const struct {
        const char* link;
        std::optional<std::string> target;
    } cases[] = {
        {"cdrom", dev + "/sr0"},   {"disk/by-id/usb-DRIVE", dev + "/sr0"},
        {"dvd", dev + "/sr0"},     {"scd0", dev + "/sr0"},
        {"sr0", std::nullopt},     // no link
        {"stale", std::nullopt},   {"loop-a", std::nullopt},
        {"missing", std::nullopt}, {"chain40", dev + "/sr0"},
        {"chain41", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(FinalTargetOf(dev + "/" + c.link), c.target);
    }
}

}  // namespace
}  // namespace zolvan
