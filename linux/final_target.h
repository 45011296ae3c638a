// Where a symbolic link leads in the end, such as /dev/cdrom to /dev/sr0.
#pragma once

#include <optional>
#include <string>

namespace zolvan {

// The path that the symbolic link `link` leads to through every link after
// it, a relative target taken from the folder of the link that names it:
// nothing when `link` is no link, the path it leads to does not exist, or it
// takes more than 40 links (the kernel's own limit) to get there.
std::optional<std::string> FinalTargetOf(const std::string& link);

}  // namespace zolvan
