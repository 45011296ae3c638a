// The CD drives of a Linux system are its mounted file systems: a disc
// shows up as an iso9660 or udf mount of /dev/srN, an image as a loop mount,
// a network or FUSE share as whatever it is. The launch probes each root for
// the game, so only the pseudo file systems of the kernel are left out.
#pragma once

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

// The mounts as CD drives in ascending preference (the last that holds the
// game wins): other mounts, then optical drives, so that a disc wins over
// anything else; within each group the mount listed first wins.
std::vector<CdDrive> CdDrivesOf(const std::vector<Mount>& mounts);

}  // namespace zolvan
