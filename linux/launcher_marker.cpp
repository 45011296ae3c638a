#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "linux/linux_system.h"
#include "linux/markers.h"

namespace zolvan {

namespace {

// The launcher marker this process holds until it ends.
UniqueFd& ClaimedMarker()
{
    static UniqueFd marker;
    return marker;
}

}  // namespace

bool LinuxSystem::ClaimLauncherMarker(const std::wstring& name)
{
    UniqueFd marker = OpenMarker(name, false);
    if (!marker.valid())
        return true;  // no marker to be had must not keep the game from starting
    const int error = LockMarker(marker.get());
    if (error == EWOULDBLOCK)
        return false;
    if (error == 0)
        ClaimedMarker() = std::move(marker);
    return true;
}

void PublishLauncherWindow(std::uint64_t windowId)
{
    const int marker = ClaimedMarker().get();
    const std::string text = std::to_string(windowId) + "\n";
    if (marker >= 0 && ftruncate(marker, 0) == 0)
        (void)!pwrite(marker, text.data(), text.size(), 0);
}

void LinuxSystem::ShowOtherLauncher(const std::wstring& name)
{
    const auto path = MarkerPath(name);
    if (!path || !window_)
        return;
    UniqueFd marker(open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    char text[32] = {};
    if (!marker.valid() || pread(marker.get(), text, sizeof text - 1, 0) <= 0)
        return;  // the other launcher has no window yet
    char* end = nullptr;
    const unsigned long long windowId = strtoull(text, &end, 10);
    if (windowId != 0 && end != text)
        window_->BringToFront(windowId);
}

bool LinuxSystem::MarkerExists(const std::wstring& name)
{
    const auto path = MarkerPath(name);
    if (!path)
        return false;
    UniqueFd marker(open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!marker.valid())
        return errno == EACCES;  // as on Windows, one this user may not open exists
    int result;
    while ((result = flock(marker.get(), LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return result != 0 && errno == EWOULDBLOCK;
}

}  // namespace zolvan
