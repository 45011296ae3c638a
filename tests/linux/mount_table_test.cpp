#include "linux/mount_table.h"

#include <gtest/gtest.h>

namespace zolvan {
namespace {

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
    const auto drives = CdDrivesOf(ParseMountInfo(kMountInfo));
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
                                    {"/c", "iso9660", "/dev/sr"}, {"/d", "iso9660", "/dev/sr10"}});
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[0].root, L"/c");
    EXPECT_EQ(drives[1].root, L"/b");
    EXPECT_EQ(drives[2].device, L"/dev/sr10");
    EXPECT_EQ(drives[3].device, L"/dev/sr0");
}

}  // namespace
}  // namespace zolvan
