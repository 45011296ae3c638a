#include <limits.h>
#include <unistd.h>

#include "base/paths.h"
#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

std::wstring LinuxSystem::AppFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return {};
    return FolderOf(PathOfBytes(std::string(buffer, static_cast<std::size_t>(length))));
}

}  // namespace zolvan
