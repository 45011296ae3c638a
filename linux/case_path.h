// Linux shows a CD's names in lower case (the iso9660 driver), where the
// core asks for them as DOS spells them, and a file system may hold names
// that differ only in case. A path is taken as spelled when it is there;
// otherwise each name of it that is not there as spelled is replaced by the
// first one in its folder that differs only in ASCII case.
#pragma once

#include <string>

namespace zolvan {

// The path of an existing file or folder that `path` (absolute) names up to
// ASCII case; `path` itself when there is none, so that the caller's call
// fails with the system's own reason.
std::string ResolveCase(const std::string& path);

}  // namespace zolvan
