#include <algorithm>
#include <fstream>
#include <sstream>

#include "linux/final_target.h"
#include "linux/linux_system.h"
#include "linux/mount_table.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

// How long a mount may take to answer its first question. An optical drive
// may first have to spin its disc up.
constexpr std::chrono::milliseconds kAnswerWithin{2000};
constexpr std::chrono::milliseconds kSpinUpWithin{10000};

}  // namespace

std::vector<CdDrive> LinuxSystem::CdDrives()
{
    std::ifstream mountInfo("/proc/self/mountinfo");
    std::ostringstream text;
    text << mountInfo.rdbuf();
    std::vector<CdDrive> drives = CdDrivesOf(ParseMountInfo(text.str()), FinalTargetOf);
    for (const CdDrive& drive : drives) {
        const std::string mountPoint = PathBytes(drive.root);
        const bool known = std::any_of(watched_.begin(), watched_.end(),
                                       [&](const WatchedMount& mount) { return mount.mountPoint == mountPoint; });
        if (!known)
            watched_.push_back({mountPoint, drive.device.empty() ? kAnswerWithin : kSpinUpWithin,
                                WatchedMount::kNotAsked});
    }
    return drives;
}

// The watched mount that `path` lies on, the one of the longest mount point
// it starts with, while it has not answered yet.
LinuxSystem::WatchedMount* LinuxSystem::UnansweredMountOf(const std::string& path)
{
    WatchedMount* found = nullptr;
    for (WatchedMount& mount : watched_) {
        const std::string& point = mount.mountPoint;
        const bool under = point == "/" || path == point ||
                           (path.compare(0, point.size(), point) == 0 && path.size() > point.size() &&
                            path[point.size()] == '/');
        if (under && (!found || point.size() > found->mountPoint.size()))
            found = &mount;
    }
    return found && found->state != WatchedMount::kAnswers ? found : nullptr;
}

}  // namespace zolvan
