#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "linux/case_path.h"
#include "linux/descriptor.h"
#include "linux/linux_system.h"
#include "linux/read_at.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

class PosixReadableFile final : public ReadableFile {
public:
    PosixReadableFile(UniqueFd file, std::uint64_t size) : file_(std::move(file)), size_(size) {}
    std::uint64_t Size() override { return size_; }
    Outcome ReadAt(std::uint64_t offset, void* into, std::size_t count) override
    {
        return ReadExactlyAt(file_.get(), offset, into, count, L"Reached the end of the file.");
    }

private:
    UniqueFd file_;
    std::uint64_t size_;
};

}  // namespace

OpenedFile LinuxSystem::OpenReadable(const std::wstring& path)
{
    UniqueFd file(open(ResolveCase(PathBytes(path)).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!file.valid() || fstat(file.get(), &status) != 0)
        return {nullptr, ErrorText(errno)};
    if (S_ISDIR(status.st_mode))
        return {nullptr, ErrorText(EISDIR)};
    return {std::make_unique<PosixReadableFile>(std::move(file), static_cast<std::uint64_t>(status.st_size)), {}};
}

Outcome ReadExactlyAt(int fd, std::uint64_t offset, void* into, std::size_t count, const wchar_t* endReason)
{
    char* to = static_cast<char*>(into);
    while (count > 0) {
        const ssize_t got = pread(fd, to, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {ErrorText(errno)};
        if (got == 0)
            return {endReason};
        to += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace zolvan
