#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "linux/descriptor.h"
#include "linux/linux_system.h"
#include "linux/read_at.h"
#include "linux/text_bytes.h"

namespace zolvan {

namespace {

class DeviceSectors final : public SectorReader {
public:
    explicit DeviceSectors(UniqueFd device) : device_(std::move(device)) {}
    Outcome ReadSectors(std::uint32_t first, std::uint32_t count, void* into) override
    {
        return ReadExactlyAt(device_.get(), static_cast<std::uint64_t>(first) * kCdSectorBytes, into,
                             static_cast<std::size_t>(count) * kCdSectorBytes, L"Reached the end of the disc.");
    }

private:
    UniqueFd device_;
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
    // opened at all; reads then block as usual.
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
    const int flags = fcntl(drive.get(), F_GETFL);
    if (flags < 0 || fcntl(drive.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {nullptr, ErrorText(errno)};
    return {std::make_unique<DeviceSectors>(std::move(drive)), {}};
}

}  // namespace zolvan
