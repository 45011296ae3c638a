// Small CD images built in memory for the launch's tests: an ISO 9660
// volume of a few files, as a CD mastering program of the 1990s wrote it
// (upper-case 8.3 names with ";1"), optionally in raw 2352-byte sectors.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zolvan::testing {

// The date MakeIso records a file of `bytes` with, local time two hours east
// of GMT: in July 1995 at 13:45:30, on a day that follows its length.
inline int RecordedDay(const std::string& bytes) { return 1 + static_cast<int>(bytes.size() % 28); }
// The same date in seconds since 1970 UTC, at 11:45:30.
inline std::int64_t RecordedUtc(const std::string& bytes)
{
    constexpr std::int64_t kJuly1st1995At114530Utc = 804599130;
    return kJuly1st1995At114530Utc + (RecordedDay(bytes) - 1) * 86400;
}

// `files`: DOS paths ("QEB\BRIX\SCENE.MAP") and their bytes.
inline std::string MakeIso(const std::map<std::string, std::string>& files)
{
    constexpr std::size_t kSector = 2048;
    // Every folder with its children's names; "" is the root.
    std::map<std::string, std::map<std::string, bool>> folders{{"", {}}};  // name -> is a folder
    for (const auto& [path, bytes] : files) {
        std::string parent;
        std::size_t at = 0;
        for (std::size_t slash; (slash = path.find('\\', at)) != std::string::npos; at = slash + 1) {
            const std::string name = path.substr(at, slash - at);
            folders[parent][name] = true;
            parent = parent.empty() ? name : parent + "\\" + name;
            folders[parent];
        }
        folders[parent][path.substr(at)] = false;
    }
    // Folders first, a sector each, then the files.
    std::map<std::string, std::uint32_t> extents;
    std::uint32_t next = 18;
    for (const auto& [folder, children] : folders)
        extents[folder] = next++;
    for (const auto& [path, bytes] : files) {
        extents[path] = next;
        next += static_cast<std::uint32_t>((bytes.size() + kSector - 1) / kSector);
    }
    std::string image(next * kSector, '\0');

    const auto both32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            image[at + i] = static_cast<char>(value >> (8 * i));
            image[at + 7 - i] = static_cast<char>(value >> (8 * i));
        }
    };
    const auto both16 = [&](std::size_t at, std::uint16_t value) {
        image[at] = image[at + 3] = static_cast<char>(value & 0xFF);
        image[at + 1] = image[at + 2] = static_cast<char>(value >> 8);
    };
    // One directory record at `at`; returns its length.
    const auto record = [&](std::size_t at, const std::string& name, std::uint32_t extent, std::uint32_t length,
                            bool folder, int day = 1) {
        const std::size_t size = 33 + name.size() + (name.size() % 2 == 0 ? 1 : 0);
        image[at] = static_cast<char>(size);
        both32(at + 2, extent);
        both32(at + 10, length);
        image.replace(at + 18, 7, {95, 7, static_cast<char>(day), 13, 45, 30, 8});
        image[at + 25] = folder ? 2 : 0;
        both16(at + 28, 1);
        image[at + 32] = static_cast<char>(name.size());
        image.replace(at + 33, name.size(), name);
        return size;
    };

    const std::size_t pvd = 16 * kSector;
    image[pvd] = 1;
    image.replace(pvd + 1, 5, "CD001");
    image[pvd + 6] = 1;
    both32(pvd + 80, next);
    both16(pvd + 120, 1);
    both16(pvd + 124, 1);
    both16(pvd + 128, kSector);
    record(pvd + 156, std::string(1, '\0'), extents[""], kSector, true);
    image[17 * kSector] = static_cast<char>(255);
    image.replace(17 * kSector + 1, 5, "CD001");
    image[17 * kSector + 6] = 1;

    for (const auto& [folder, children] : folders) {
        std::size_t at = extents[folder] * kSector;
        const std::string parent = folder.rfind('\\') == std::string::npos ? "" : folder.substr(0, folder.rfind('\\'));
        at += record(at, std::string(1, '\0'), extents[folder], kSector, true);
        at += record(at, std::string(1, '\1'), extents[folder.empty() ? "" : parent], kSector, true);
        for (const auto& [name, isFolder] : children) {
            const std::string path = folder.empty() ? name : folder + "\\" + name;
            if (isFolder) {
                at += record(at, name, extents[path], kSector, true);
            } else {
                const std::string& bytes = files.at(path);
                at += record(at, name + ";1", extents[path], static_cast<std::uint32_t>(bytes.size()), false,
                             RecordedDay(bytes));
                image.replace(extents[path] * kSector, bytes.size(), bytes);
            }
        }
    }
    return image;
}

// The same volume in raw MODE1 sectors of 2352 bytes: sync, header, the
// 2048 data bytes, then room for the error codes.
inline std::string AsRawSectors(const std::string& iso)
{
    std::string raw;
    for (std::size_t at = 0; at < iso.size(); at += 2048) {
        std::string sector(2352, '\0');
        sector.replace(1, 10, std::string(10, '\xFF'));
        sector[15] = 1;
        sector.replace(16, 2048, iso, at, 2048);
        raw += sector;
    }
    return raw;
}

}  // namespace zolvan::testing
