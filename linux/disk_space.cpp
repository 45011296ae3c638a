#include <stdlib.h>
#include <sys/statvfs.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "linux/linux_system.h"
#include "linux/mount_table.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

// The mount point that holds `folder`, as /proc/self/mountinfo lists this
// process's mounts; empty when it cannot be told.
std::wstring MountPointHolding(const std::string& folder)
{
    const std::unique_ptr<char, void (*)(void*)> real(realpath(folder.c_str(), nullptr), free);
    if (!real)
        return {};
    std::ifstream mountInfo("/proc/self/mountinfo");
    std::ostringstream text;
    text << mountInfo.rdbuf();
    const std::optional<std::string> point = MountPointOf(ParseMountInfo(text.str()), real.get());
    return point ? PathOfBytes(*point) : std::wstring();
}

}  // namespace

std::optional<DiskSpace> LinuxSystem::SpaceOn(const std::wstring& folder)
{
    struct statvfs volume;
    const std::string path = PathBytes(folder);
    if (statvfs(path.c_str(), &volume) != 0 || volume.f_frsize == 0)
        return std::nullopt;
    const auto unit = static_cast<std::int64_t>(volume.f_frsize);
    return DiskSpace{static_cast<std::int64_t>(volume.f_bavail) * unit, unit, MountPointHolding(path)};
}

}  // namespace zolvan
