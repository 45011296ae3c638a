#include <fstream>
#include <sstream>

#include "linux/final_target.h"
#include "linux/linux_system.h"
#include "linux/mount_table.h"

namespace zolvan {

std::vector<CdDrive> LinuxSystem::CdDrives()
{
    std::ifstream mountInfo("/proc/self/mountinfo");
    std::ostringstream text;
    text << mountInfo.rdbuf();
    return CdDrivesOf(ParseMountInfo(text.str()), FinalTargetOf);
}

}  // namespace zolvan
