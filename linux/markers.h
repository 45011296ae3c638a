// The markers of base/system.h as lock files: a marker exists while some
// process holds an flock on its file, and the system lets go of the lock
// with the last descriptor of it, when its last holder ends, however it ends.
// The files live in $XDG_RUNTIME_DIR, the user's own folder for the session,
// else in a folder of the user's alone under /tmp; they are left there, empty
// or holding the launcher's window, since removing a lock file races with
// whoever opens it next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "linux/descriptor.h"

namespace zolvan {

// The file name of a marker: its name with anything but ASCII letters,
// digits and '-' turned into '_'.
std::string MarkerFileName(const std::wstring& name);

// The path of the marker's lock file, or nothing when no folder for it can
// be had.
std::optional<std::string> MarkerPath(const std::wstring& name);

// Opens (making it if need be) the marker's lock file; close-on-exec unless
// `inheritable`. Invalid on failure, with errno set.
UniqueFd OpenMarker(const std::wstring& name, bool inheritable);

// Takes the marker's lock if no other holds it: 0, or errno (EWOULDBLOCK when
// another holds it).
int LockMarker(int marker);

// Makes the launcher's window known to later starts (ShowOtherLauncher),
// through the launcher marker this process claimed.
void PublishLauncherWindow(std::uint64_t windowId);

}  // namespace zolvan
