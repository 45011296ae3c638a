#include "windows/win32_system.h"

#include <algorithm>

namespace zolvan {

std::optional<DiskSpace> Win32System::SpaceOn(const std::wstring& folder)
{
    // What this user may write: quotas count, which the drive's own free
    // figure does not.
    ULARGE_INTEGER freeToCaller, total, totalFree;
    if (!GetDiskFreeSpaceExW(folder.c_str(), &freeToCaller, &total, &totalFree))
        return std::nullopt;
    DiskSpace space;
    space.freeBytes = static_cast<std::int64_t>(freeToCaller.QuadPart);

    // The cluster is asked of the volume's root, the only path Windows 2000
    // takes. Without it the files are counted to the byte, which errs on the
    // side of starting the game.
    wchar_t root[MAX_PATH + 1];
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (GetVolumePathNameW(folder.c_str(), root, MAX_PATH + 1) &&
        GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        space.clusterBytes = std::max<std::int64_t>(std::int64_t{sectorsPerCluster} * bytesPerSector, 1);
    return space;
}

void Win32System::Wait(int milliseconds)
{
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace zolvan
