#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "linux/descriptor.h"
#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

// mkostemp makes the file with O_CREAT | O_EXCL under a name no other file
// has, and tries other names when one is taken.
Outcome LinuxSystem::ProbeWritable(const std::wstring& folder)
{
    std::string pattern = PathBytes(folder);
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += ".zolvan-probe-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    UniqueFd probe(mkostemp(name.data(), O_CLOEXEC));
    if (!probe.valid())
        return {ErrorText(errno)};
    probe.reset();
    if (unlink(name.data()) != 0)
        return {ErrorText(errno)};
    return {};
}

}  // namespace zolvan
