#include <sys/stat.h>
#include <unistd.h>

#include "linux/case_path.h"
#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

std::optional<std::int64_t> LinuxSystem::FileLength(const std::wstring& path)
{
    struct stat status;
    if (stat(ResolveCase(PathBytes(path)).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::int64_t>(status.st_size);
}

void LinuxSystem::RemoveFile(const std::wstring& path)
{
    unlink(PathBytes(path).c_str());
}

}  // namespace zolvan
