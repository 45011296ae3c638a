#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "linux/descriptor.h"
#include "linux/linux_system.h"
#include "linux/read_at.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

// What O_DIRECT's buffers are aligned to: any block device's alignment.
constexpr std::size_t kPageBytes = 4096;

// Memory from posix_memalign, freed with it.
struct FreeAligned {
    void operator()(char* memory) const { std::free(memory); }
};
using AlignedBytes = std::unique_ptr<char, FreeAligned>;

// The drive read with O_DIRECT, which asks it for exactly the sectors wanted.
// Through the page cache the kernel would read 4 KiB pages, two sectors each,
// and the page of a data track's last sector may hold one that cannot be read
// (the gap before an audio track, the run-out): the whole page would fail,
// and the good sector with it. O_DIRECT wants its buffer aligned, and its
// offsets and lengths in whole sectors: the sectors pass through a buffer of
// ours on their way.
class DeviceSectors final : public SectorReader {
public:
    // A widened run of the disc reader's (DeviceBytes) in one read.
    static constexpr std::size_t kBufferBytes = 64 * kCdSectorBytes;

    DeviceSectors(UniqueFd device, AlignedBytes buffer) : device_(std::move(device)), buffer_(std::move(buffer)) {}
    Outcome ReadSectors(std::uint32_t first, std::uint32_t count, void* into) override
    {
        auto* out = static_cast<char*>(into);
        std::uint64_t offset = static_cast<std::uint64_t>(first) * kCdSectorBytes;
        std::size_t left = static_cast<std::size_t>(count) * kCdSectorBytes;
        while (left > 0) {
            const std::size_t piece = std::min(left, kBufferBytes);
            // A read cut short at the disc's end fails: what was asked for is
            // not there.
            Outcome read = ReadExactlyAt(device_.get(), offset, buffer_.get(), piece, L"Reached the end of the disc.");
            if (!read.ok())
                return read;
            std::memcpy(out, buffer_.get(), piece);
            out += piece;
            offset += piece;
            left -= piece;
        }
        return {};
    }

private:
    UniqueFd device_;
    AlignedBytes buffer_;
};

// The group whose members may read the device at `path`, as the player may
// join it: none where the device is root's group, its group may not read it,
// or the group has no name.
std::wstring ReadersGroupOf(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || status.st_gid == 0 || (status.st_mode & S_IRGRP) == 0)
        return {};
    // getgrgid_r, as the launch runs on a thread of its own; a buffer too
    // small for the group's members is grown.
    std::vector<char> buffer(1024);
    struct group entry;
    struct group* found = nullptr;
    int error;
    while ((error = getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (std::size_t{1} << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || found == nullptr)
        return {};
    return TextOfUtf8(found->gr_name);
}

}  // namespace

OpenedSectors LinuxSystem::OpenSectors(const std::wstring& device)
{
    // O_NONBLOCK lets a drive without a disc, or with its tray open, be
    // opened at all.
    const std::string path = PathBytes(device);
    UniqueFd drive(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!drive.valid()) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return {nullptr, ErrorText(error), true, ReadersGroupOf(path)};
        return {nullptr, ErrorText(error)};
    }
    struct stat status;
    if (fstat(drive.get(), &status) != 0)
        return {nullptr, ErrorText(errno)};
    if (!S_ISBLK(status.st_mode) || ioctl(drive.get(), CDROM_GET_CAPABILITY, 0) < 0)
        return {nullptr, ErrorText(ENOTBLK)};
    // Reads block from here on, and bypass the page cache (DeviceSectors).
    const int flags = fcntl(drive.get(), F_GETFL);
    if (flags < 0 || fcntl(drive.get(), F_SETFL, (flags & ~O_NONBLOCK) | O_DIRECT) != 0)
        return {nullptr, ErrorText(errno)};
    void* buffer = nullptr;
    if (const int error = posix_memalign(&buffer, kPageBytes, DeviceSectors::kBufferBytes); error != 0)
        return {nullptr, ErrorText(error)};
    return {std::make_unique<DeviceSectors>(std::move(drive), AlignedBytes(static_cast<char*>(buffer))), {}};
}

}  // namespace zolvan
