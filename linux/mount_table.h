// The CD drives of a Linux system are its mounted file systems: a disc
// shows up as an iso9660 or udf mount of /dev/srN, or of a link to it such as
// /dev/cdrom that an fstab line names, an image as a loop mount, a network or
// FUSE share as whatever it is. The launch probes each root for the game, so
// only the pseudo file systems of the kernel are left out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/system.h"

namespace zolvan {

struct Mount {
    std::string mountPoint;  // unescaped
    std::string fileSystem;
    std::string source;      // "/dev/sr0", "server:/share", "none"...
};

// The mounts of /proc/<pid>/mountinfo's text, in its order; lines that do not
// parse are skipped.
std::vector<Mount> ParseMountInfo(const std::string& text);

// Where a symbolic link leads in the end (linux/final_target.h), or nothing.
using FinalTarget = std::function<std::optional<std::string>(const std::string& link)>;

// The mounts as CD drives in ascending preference (the last that holds the
// game wins): other mounts, then optical drives, so that a disc wins over
// anything else; within each group the mount listed first wins. An optical
// drive is mounted from /dev/srN, or from a link under /dev/ whose final
// target is one, which is then its device.
std::vector<CdDrive> CdDrivesOf(const std::vector<Mount>& mounts, const FinalTarget& finalTarget);

// The mount point of the file system that holds `path` (absolute, with no
// link, "." or ".." in it: realpath's), as the player's messages name it:
// the longest mount point that is `path` or one of its folders, and of two
// mounts on the same point the one listed last, which hides the other.
// Nothing when none is (no "/" listed, or a relative path).
std::optional<std::string> MountPointOf(const std::vector<Mount>& mounts, const std::string& path);

}  // namespace zolvan
