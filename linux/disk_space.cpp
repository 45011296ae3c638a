#include <sys/statvfs.h>

#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

std::optional<DiskSpace> LinuxSystem::SpaceOn(const std::wstring& folder)
{
    struct statvfs volume;
    if (statvfs(PathBytes(folder).c_str(), &volume) != 0 || volume.f_frsize == 0)
        return std::nullopt;
    const auto unit = static_cast<std::int64_t>(volume.f_frsize);
    return DiskSpace{static_cast<std::int64_t>(volume.f_bavail) * unit, unit};
}

}  // namespace zolvan
