#include <errno.h>
#include <sys/stat.h>

#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

Outcome LinuxSystem::CreateFolder(const std::wstring& path)
{
    const std::string bytes = PathBytes(path);
    if (mkdir(bytes.c_str(), 0755) == 0)
        return {};
    const int error = errno;
    struct stat status;
    if (error == EEXIST && stat(bytes.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return {};
    return {ErrorText(error)};
}

}  // namespace zolvan
