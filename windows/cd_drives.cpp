#include "windows/win32_system.h"

namespace zolvan {

// A, B and C are floppies and the system disk: the CD is never there. Every
// other letter may be a CD drive, a higher one as likely as a lower, and
// the highest wins; its raw device is "\\.\E:".
std::vector<CdDrive> Win32System::CdDrives()
{
    std::vector<CdDrive> drives;
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter) {
        const std::wstring name(1, letter);
        drives.push_back({name + L":\\", L"\\\\.\\" + name + L":", name});
    }
    return drives;
}

}  // namespace zolvan
