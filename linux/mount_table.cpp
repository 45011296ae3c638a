#include "linux/mount_table.h"

#include <algorithm>
#include <sstream>

#include "linux/text_bytes.h"

namespace zolvan {

namespace {

// The kernel's own file systems, which never hold a CD's files.
constexpr const char* kPseudoFileSystems[] = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",  "cgroup2", "configfs", "debugfs",
    "devpts",     "devtmpfs",    "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs",
    "proc",       "pstore",      "ramfs",    "rpc_pipefs", "securityfs", "selinuxfs",
    "squashfs",   "sysfs",       "tmpfs",    "tracefs",
};

bool IsPseudo(const std::string& fileSystem)
{
    return std::any_of(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems),
                       [&](const char* pseudo) { return fileSystem == pseudo; });
}

bool IsOpticalDrive(const std::string& source)
{
    constexpr char kPrefix[] = "/dev/sr";
    const std::size_t prefixLength = sizeof kPrefix - 1;
    return source.size() > prefixLength && source.compare(0, prefixLength, kPrefix) == 0 &&
           std::all_of(source.begin() + prefixLength, source.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The device of an optical drive mounted from `source`; empty for any other.
std::string OpticalDeviceOf(const std::string& source, const FinalTarget& finalTarget)
{
    if (IsOpticalDrive(source))
        return source;
    if (source.rfind("/dev/", 0) != 0)
        return {};
    const std::optional<std::string> target = finalTarget(source);
    return target && IsOpticalDrive(*target) ? *target : std::string();
}

// mountinfo writes space, tab, newline and backslash in a field as \ooo.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
                           field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
                           field[i + 3] >= '0' && field[i + 3] <= '7';
        if (octal) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// "36 35 98:0 /root /mnt/cd rw,noatime master:1 - iso9660 /dev/sr0 ro": the
// mount point is the fifth field; the file system and the source follow "-".
bool ParseLine(const std::string& line, Mount& mount)
{
    std::istringstream fields(line);
    std::vector<std::string> field;
    for (std::string word; fields >> word;)
        field.push_back(word);
    const auto separator = std::find(field.begin(), field.end(), "-");
    if (field.size() < 5 || separator == field.end() || separator - field.begin() < 6 ||
        field.end() - separator < 3)
        return false;
    mount.mountPoint = Unescape(field[4]);
    mount.fileSystem = Unescape(*(separator + 1));
    mount.source = Unescape(*(separator + 2));
    return !mount.mountPoint.empty() && mount.mountPoint.front() == '/';
}

}  // namespace

std::vector<Mount> ParseMountInfo(const std::string& text)
{
    std::vector<Mount> mounts;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        Mount mount;
        if (ParseLine(line, mount))
            mounts.push_back(mount);
    }
    return mounts;
}

std::vector<CdDrive> CdDrivesOf(const std::vector<Mount>& mounts, const FinalTarget& finalTarget)
{
    std::vector<CdDrive> others;
    std::vector<CdDrive> optical;
    for (const Mount& mount : mounts) {
        if (IsPseudo(mount.fileSystem))
            continue;
        const std::string device = OpticalDeviceOf(mount.source, finalTarget);
        CdDrive drive{PathOfBytes(mount.mountPoint), PathOfBytes(device), L"D"};
        (device.empty() ? others : optical).push_back(drive);
    }
    std::vector<CdDrive> drives(others.rbegin(), others.rend());
    drives.insert(drives.end(), optical.rbegin(), optical.rend());
    return drives;
}

std::optional<std::string> MountPointOf(const std::vector<Mount>& mounts, const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    std::optional<std::string> holder;
    for (const Mount& mount : mounts) {
        const std::string& point = mount.mountPoint;
        const bool holds = point == "/" ||
                           (path.compare(0, point.size(), point) == 0 &&
                            (path.size() == point.size() || path[point.size()] == '/'));
        if (holds && (!holder || point.size() >= holder->size()))
            holder = point;
    }
    return holder;
}

}  // namespace zolvan
