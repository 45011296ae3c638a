#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include "linux/bounded_call.h"
#include "linux/case_path.h"
#include "linux/linux_system.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

std::int64_t LengthOf(const std::string& path)
{
    struct stat status;
    if (stat(ResolveCase(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return static_cast<std::int64_t>(status.st_size);
}

}  // namespace

// A mount the CD search lists is asked first in a child process: one that
// does not answer in time is passed over, now and for the rest of the run,
// and the player may close meanwhile.
std::optional<std::int64_t> LinuxSystem::FileLength(const std::wstring& path)
{
    const std::string bytes = PathBytes(path);
    std::int64_t length = -1;
    WatchedMount* mount = UnansweredMountOf(bytes);
    if (mount && mount->state == WatchedMount::kSilent)
        return std::nullopt;
    const BoundedAnswer answer = mount ? CallWithin([&] { return LengthOf(bytes); }, mount->deadline,
                                                    [this] { return CancelRequested(); })
                                       : BoundedAnswer{};
    switch (answer.end) {
    case BoundedEnd::kAnswered:
        mount->state = WatchedMount::kAnswers;
        length = answer.value;
        break;
    case BoundedEnd::kTimedOut:
        mount->state = WatchedMount::kSilent;
        std::fprintf(stderr, "zolvan: %s did not answer within %lld s: passed over\n", mount->mountPoint.c_str(),
                     static_cast<long long>(mount->deadline.count() / 1000));
        return std::nullopt;
    case BoundedEnd::kCancelled:
        return std::nullopt;
    case BoundedEnd::kNoChild:
        length = LengthOf(bytes);
        break;
    }
    if (length < 0)
        return std::nullopt;
    return length;
}

void LinuxSystem::RemoveFile(const std::wstring& path)
{
    unlink(PathBytes(path).c_str());
}

}  // namespace zolvan
