// Whether this user may create a file in a folder: the launcher's proof
// before it touches anything, and the setup program's before it copies.
#pragma once

#include <string>

#include "base/system.h"

namespace zolvan {

// Creates and at once drops a hidden temporary file in `folder`; the
// system's reason when that fails.
Outcome ProbeWritableFolder(const std::wstring& folder);

}  // namespace zolvan
