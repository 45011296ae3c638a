#include <algorithm>
#include <cstring>

#include "windows/handles.h"
#include "windows/system_error.h"
#include "windows/win32_system.h"

namespace zolvan {

namespace {

// The most one ReadFile of the device asks for.
constexpr std::uint32_t kSectorsPerRead = 32;

// A drive's volume is read straight from the device, past any cache: offset,
// count and buffer must suit the drive's alignment. Offsets and counts are
// whole sectors; the reads land in page-aligned memory, which suits every
// drive, and are copied out from there.
class Win32SectorReader final : public SectorReader {
public:
    explicit Win32SectorReader(UniqueHandle device)
        : device_(std::move(device)), landing_(kSectorsPerRead * kCdSectorBytes)
    {
    }

    bool valid() const { return landing_.get() != nullptr; }

    Outcome ReadSectors(std::uint32_t first, std::uint32_t count, void* into) override
    {
        auto* out = static_cast<char*>(into);
        while (count > 0) {
            const std::uint32_t sectors = std::min(count, kSectorsPerRead);
            const std::uint64_t offset = std::uint64_t{first} * kCdSectorBytes;
            const DWORD asked = static_cast<DWORD>(sectors * kCdSectorBytes);
            // The offset goes with the read: the device keeps no position of ours.
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            DWORD got = 0;
            if (!ReadFile(device_.get(), landing_.get(), asked, &got, &at))
                return {SystemErrorText(GetLastError())};
            // Past the disc's end a device gives less or nothing.
            if (got != asked)
                return {SystemErrorText(ERROR_SECTOR_NOT_FOUND)};
            std::memcpy(out, landing_.get(), asked);
            out += asked;
            first += sectors;
            count -= sectors;
        }
        return {};
    }

private:
    UniqueHandle device_;
    PageMemory landing_;
};

}  // namespace

OpenedSectors Win32System::OpenSectors(const std::wstring& device)
{
    // Only a CD drive's device: on a hard disk, a stick, a SUBST or a
    // network letter, raw reads would reach another file system's sectors,
    // which security software rightly takes for an attack.
    if (device.size() != 6 || device.compare(0, 4, L"\\\\.\\") != 0 ||
        GetDriveTypeW((device.substr(4) + L"\\").c_str()) != DRIVE_CDROM)
        return {nullptr, SystemErrorText(ERROR_NOT_SUPPORTED)};
    // Reading and writing shared, as a drive's device must be for a user
    // without privileges to open it while the file system has it mounted.
    UniqueHandle handle(CreateFileW(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!handle.valid())
        return {nullptr, SystemErrorText(GetLastError())};
    auto reader = std::make_unique<Win32SectorReader>(std::move(handle));
    if (!reader->valid())
        return {nullptr, SystemErrorText(ERROR_NOT_ENOUGH_MEMORY)};
    return {std::move(reader), {}};
}

}  // namespace zolvan
