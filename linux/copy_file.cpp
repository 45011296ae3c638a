#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "linux/case_path.h"
#include "linux/descriptor.h"
#include "linux/linux_system.h"
#include "linux/replacement_file.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

// 64 KiB take a 2 MB/s drive about 30 ms, so a request to stop is heard
// well within a fraction of a second.
constexpr std::size_t kCopyChunkBytes = 64 * 1024;

CopyOutcome DestinationFailure(int error)
{
    return {IsDiskFull(error) ? CopyResult::kDestinationFull : CopyResult::kDestinationFailed, ErrorText(error)};
}

CopyOutcome SourceFailure(int error)
{
    return {CopyResult::kSourceFailed, ErrorText(error)};
}

// Reads up to `count` bytes; errno on failure, else 0 and the bytes read.
int ReadSome(int fd, char* into, std::size_t count, std::size_t& got)
{
    for (;;) {
        const ssize_t read = ::read(fd, into, count);
        if (read >= 0) {
            got = static_cast<std::size_t>(read);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

}  // namespace

CopyOutcome LinuxSystem::CopyReplacing(const std::wstring& source, const std::wstring& destination,
                                       const CopyListener& listener)
{
    UniqueFd from(open(ResolveCase(PathBytes(source)).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!from.valid() || fstat(from.get(), &status) != 0)
        return SourceFailure(errno);
    if (!S_ISREG(status.st_mode))
        return SourceFailure(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);

    int error = 0;
    ReplacementFile copy(PathBytes(destination), error);
    if (error != 0)
        return DestinationFailure(error);
    copyBuffer_.resize(kCopyChunkBytes);
    std::int64_t copied = 0;
    for (;;) {
        std::size_t got = 0;
        if ((error = ReadSome(from.get(), copyBuffer_.data(), copyBuffer_.size(), got)) != 0)
            return SourceFailure(error);
        if (got == 0)
            break;
        if ((error = copy.Write(copyBuffer_.data(), got)) != 0)
            return DestinationFailure(error);
        copied += static_cast<std::int64_t>(got);
        if (listener && !listener(copied))
            return {CopyResult::kCancelled, {}};
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if ((error = copy.Commit(times, false)) != 0)
        return DestinationFailure(error);
    return {};
}

CopyOutcome LinuxSystem::WriteReplacing(const std::wstring& destination, std::int64_t length,
                                        const ByteFeed& feed, const CopyListener& listener,
                                        std::optional<std::int64_t> date)
{
    int error = 0;
    ReplacementFile copy(PathBytes(destination), error);
    if (error != 0)
        return DestinationFailure(error);
    copyBuffer_.resize(kCopyChunkBytes);
    for (std::int64_t offset = 0; offset < length;) {
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(copyBuffer_.size()), length - offset));
        const Outcome fed = feed(offset, copyBuffer_.data(), count);
        if (!fed.ok())
            return {CopyResult::kSourceFailed, fed.reason};
        if ((error = copy.Write(copyBuffer_.data(), count)) != 0)
            return DestinationFailure(error);
        offset += static_cast<std::int64_t>(count);
        if (listener && !listener(offset))
            return {CopyResult::kCancelled, {}};
    }
    struct timespec dated = {0, UTIME_OMIT};
    if (date)
        dated = {static_cast<time_t>(*date), 0};
    const struct timespec times[2] = {dated, dated};
    if ((error = copy.Commit(times, false)) != 0)
        return DestinationFailure(error);
    return {};
}

}  // namespace zolvan
