#include "linux/bounded_call.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "linux/descriptor.h"

namespace zolvan {

namespace {

constexpr std::chrono::milliseconds kCancelCheck{40};

bool ReadWhole(int fd, void* into, std::size_t count)
{
    auto* bytes = static_cast<char*>(into);
    while (count > 0) {
        const ssize_t got = read(fd, bytes, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

BoundedAnswer CallWithin(const std::function<std::int64_t()>& call, std::chrono::milliseconds deadline,
                         const std::function<bool()>& cancelled)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    UniqueFd answers(ends[0]);
    UniqueFd answer(ends[1]);
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0) {
        // Nothing of ours may stay open in a child that may never end: not
        // the launcher's lock, not the display's connection.
        const unsigned keep = static_cast<unsigned>(answer.get());
        if ((keep > 0 && close_range(0, keep - 1, 0) != 0) || close_range(keep + 1, ~0U, 0) != 0)
            _exit(1);
        const std::int64_t value = call();
        const ssize_t written = write(answer.get(), &value, sizeof value);
        _exit(written == static_cast<ssize_t>(sizeof value) ? 0 : 1);
    }
    answer.reset();

    BoundedAnswer result{BoundedEnd::kTimedOut, 0};
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (cancelled()) {
            result.end = BoundedEnd::kCancelled;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{answers.get(), POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(std::min(left, kCancelCheck).count()));
        if (polled < 0 && errno != EINTR)
            break;
        if (polled > 0) {
            // An answer, or the child's end without one (it failed: no answer).
            if (ReadWhole(answers.get(), &result.value, sizeof result.value))
                result.end = BoundedEnd::kAnswered;
            else
                result = {BoundedEnd::kAnswered, -1};
            break;
        }
    }
    if (result.end == BoundedEnd::kAnswered) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    } else {
        // A child inside a request that is never answered cannot be killed;
        // one that can, is. Either way it is not waited for: it is reaped
        // once it ends, by us or, after our end, by whoever adopts it.
        kill(child, SIGKILL);
        waitpid(child, nullptr, WNOHANG);
    }
    return result;
}

}  // namespace zolvan
