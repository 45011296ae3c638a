#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "linux/case_path.h"
#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

std::vector<std::wstring> LinuxSystem::FileNamesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(ResolveCase(PathBytes(folder)).c_str()), closedir);
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing.get())) {
        // d_type is unknown on some file systems: then ask.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat status;
            regular = fstatat(dirfd(listing.get()), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
        }
        if (regular)
            names.push_back(PathOfBytes(entry->d_name));
    }
    return names;
}

}  // namespace zolvan
