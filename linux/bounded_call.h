// A file system call that may never come back: on a dead network share, a
// hung sshfs or a FUSE daemon that stopped answering, a request once sent is
// waited for even through SIGKILL, and a thread of ours inside one would keep
// the whole process, its window and its lock, alive. So the call is made in a
// child process of its own, and the caller waits for its answer only until a
// deadline, or until the player closes; a child left waiting is abandoned to
// end when its file system answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace zolvan {

enum class BoundedEnd {
    kAnswered,
    kTimedOut,   // no answer by the deadline
    kCancelled,  // the caller's `cancelled` said so first
    kNoChild,    // no child process could be had: the caller may make the call itself
};

struct BoundedAnswer {
    BoundedEnd end = BoundedEnd::kNoChild;
    std::int64_t value = 0;  // what `call` returned, when answered
};

// Runs `call` in a child process and waits for what it returns, asking
// `cancelled` every few tens of milliseconds. `call` runs in a forked copy
// of this process: it may read the file system and allocate, and must not
// touch what other threads hold (the display, locks of our own).
BoundedAnswer CallWithin(const std::function<std::int64_t()>& call, std::chrono::milliseconds deadline,
                         const std::function<bool()>& cancelled);

}  // namespace zolvan
