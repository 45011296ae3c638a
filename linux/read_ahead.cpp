#include <fcntl.h>

#include <algorithm>

#include "linux/case_path.h"
#include "linux/descriptor.h"
#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

// The kernel reads these ahead into its page cache while the copy of the one
// before goes on; more would only push out what is about to be copied.
constexpr std::size_t kFilesReadAhead = 2;

}  // namespace

// Nothing is held: the page cache lets go of what was read ahead by itself.
void LinuxSystem::ReadAhead(const std::vector<std::wstring>& sources)
{
    const std::size_t count = std::min(sources.size(), kFilesReadAhead);
    for (std::size_t i = 0; i < count; ++i) {
        UniqueFd file(open(ResolveCase(PathBytes(sources[i])).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (file.valid())
            posix_fadvise(file.get(), 0, 0, POSIX_FADV_WILLNEED);
    }
}

}  // namespace zolvan
