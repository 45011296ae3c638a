#include <errno.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

OpenedSectors LinuxSystem::OpenSectors(const std::wstring& device)
{
    // O_NONBLOCK lets a drive without a disc, or with its tray open, be
    // opened at all; reads then block as usual.
    UniqueFd drive(open(PathBytes(device).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!drive.valid())
        return {nullptr, ErrorText(errno)};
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
