// A tiny ISO 9660 writer for the disc reader's tests: small images built in
// memory, whose records a test can then damage on purpose.
//
// Layout: sectors 0-15 empty, the primary volume descriptor at 16, a Joliet
// supplementary descriptor at 17 when asked for, the terminator, then the
// directories (primary tree first, then Joliet's), each in as many sectors as
// its records take, then the files.
// With Rock Ridge each primary record carries a SUSP area after its name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "disc/byte_source.h"

namespace zolvan::test {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSector = 2048;

struct IsoTreeFile {
    std::string path;  // "QEB/BRIX/BRI.MAP", as the primary tree names it
    std::string content;
};

struct IsoTree {
    std::vector<IsoTreeFile> files;
    bool versionSuffix = true;     // ";1" after file names, as level 1 writes them
    bool jolietRockRidge = false;  // a Joliet tree and Rock Ridge entries beside the primary tree
    // Content the Joliet tree gives every file instead of its own, so that a
    // test can tell which tree a read came from.
    std::string jolietContent = "from the Joliet tree";
};

struct BuiltIso {
    Bytes bytes;
    // Byte offset, in `bytes`, of the primary record of each file and folder
    // ("QEB", "QEB/ZOLQEB.EXE"), for tests that damage it.
    std::map<std::string, std::size_t> recordAt;
    std::map<std::string, std::uint32_t> extentOf;  // each primary folder's sector; "" the root's

    void Put32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
            bytes[at + 7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    void SetExtent(const std::string& path, std::uint32_t sector) { Put32(recordAt.at(path) + 2, sector); }
    void SetLength(const std::string& path, std::uint32_t length) { Put32(recordAt.at(path) + 10, length); }
};

namespace detail {

inline void Both32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        p[7 - i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

inline void Both16(std::uint8_t* p, std::uint16_t v) {
    p[0] = p[3] = static_cast<std::uint8_t>(v);
    p[1] = p[2] = static_cast<std::uint8_t>(v >> 8);
}

inline std::string Parent(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

inline std::string Leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// One directory record; `ident` as stored, `systemUse` after its padding.
inline Bytes Record(std::uint32_t extent, std::uint32_t length, bool directory, const std::string& ident,
                    const Bytes& systemUse = {}) {
    std::size_t size = 33 + ident.size() + (ident.size() % 2 == 0 ? 1 : 0) + systemUse.size();
    Bytes r(size + size % 2, 0);
    r[0] = static_cast<std::uint8_t>(r.size());
    Both32(&r[2], extent);
    Both32(&r[10], length);
    r[18] = 95;  // 1995-01-01
    r[19] = 1;
    r[20] = 1;
    r[25] = directory ? 0x02 : 0x00;
    Both16(&r[28], 1);
    r[32] = static_cast<std::uint8_t>(ident.size());
    std::memcpy(&r[33], ident.data(), ident.size());
    std::memcpy(&r[33 + ident.size() + (ident.size() % 2 == 0 ? 1 : 0)], systemUse.data(), systemUse.size());
    return r;
}

// Rock Ridge entries: the name in lower case (NM) and POSIX attributes (PX).
inline Bytes RockRidge(const std::string& name, bool first) {
    Bytes su;
    if (first) su.insert(su.end(), {'S', 'P', 7, 1, 0xBE, 0xEF, 0});
    Bytes px(44, 0);
    px[0] = 'P', px[1] = 'X', px[2] = 44, px[3] = 1;
    su.insert(su.end(), px.begin(), px.end());
    std::string lower = Lower(name);
    su.insert(su.end(), {'N', 'M', static_cast<std::uint8_t>(5 + lower.size()), 1, 0});
    su.insert(su.end(), lower.begin(), lower.end());
    return su;
}

inline std::string Utf16BigEndian(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += {'\0', c};
    return out;
}

}  // namespace detail

inline BuiltIso MakeIso(const IsoTree& wanted) {
    using namespace detail;
    // Folders in a fixed order, each parent before its children.
    std::set<std::string> folderSet{""};
    for (const IsoTreeFile& f : wanted.files) {
        for (std::string p = Parent(f.path); !p.empty(); p = Parent(p)) folderSet.insert(p);
    }
    const std::vector<std::string> folders(folderSet.begin(), folderSet.end());
    const int trees = wanted.jolietRockRidge ? 2 : 1;

    // What each folder of each tree lists after "." and "..": its folders,
    // then its files, each with the name and Rock Ridge entries it stores.
    struct Entry {
        std::string path;
        bool directory;
        std::string ident;
        Bytes systemUse;
        const std::string* content;
    };
    auto entriesOf = [&](int tree, const std::string& folder) {
        const bool joliet = tree == 1;
        const bool rockRidge = wanted.jolietRockRidge && !joliet;
        auto stored = [&](const std::string& leaf, bool directory) {
            std::string name = directory || !wanted.versionSuffix ? leaf : leaf + ";1";
            return joliet ? Utf16BigEndian(Lower(name)) : name;
        };
        std::vector<Entry> entries;
        for (const std::string& child : folders) {
            if (!child.empty() && Parent(child) == folder) {
                entries.push_back({child, true, stored(Leaf(child), true),
                                   rockRidge ? RockRidge(Leaf(child), false) : Bytes{}, nullptr});
            }
        }
        for (const IsoTreeFile& f : wanted.files) {
            if (Parent(f.path) != folder) continue;
            entries.push_back({f.path, false, stored(Leaf(f.path), false),
                               rockRidge ? RockRidge(Leaf(f.path), false) : Bytes{},
                               joliet ? &wanted.jolietContent : &f.content});
        }
        return entries;
    };
    // Records never cross a sector's end: one that would starts the next.
    auto layOut = [](std::vector<Bytes> records, std::vector<std::size_t>* offsets) {
        Bytes listing;
        for (const Bytes& record : records) {
            if (listing.size() / kSector != (listing.size() + record.size() - 1) / kSector) {
                listing.resize((listing.size() / kSector + 1) * kSector, 0);
            }
            if (offsets) offsets->push_back(listing.size());
            listing.insert(listing.end(), record.begin(), record.end());
        }
        listing.resize((listing.size() + kSector - 1) / kSector * kSector, 0);
        return listing;
    };
    auto recordsOf = [&](int tree, const std::string& folder, const std::map<std::string, std::uint32_t>& sector,
                         const std::map<std::string, std::uint32_t>& length) {
        const bool rockRidge = wanted.jolietRockRidge && tree == 0;
        const std::string parent = folder.empty() ? "" : Parent(folder);
        std::vector<Bytes> records{
            Record(sector.at(folder), length.at(folder), true, std::string(1, '\0'),
                   rockRidge && folder.empty() ? RockRidge("", true) : Bytes{}),
            Record(sector.at(parent), length.at(parent), true, std::string(1, '\1'))};
        for (const Entry& e : entriesOf(tree, folder)) {
            std::uint32_t bytes = e.directory ? length.at(e.path) : static_cast<std::uint32_t>(e.content->size());
            records.push_back(Record(sector.at(e.path), bytes, e.directory, e.ident, e.systemUse));
        }
        return records;
    };

    // First the sizes, with any extents; then the places; then the bytes.
    std::map<std::string, std::uint32_t> sector[2], length[2];
    std::uint32_t next = 16 + trees + 1;
    for (int t = 0; t < trees; ++t) {
        for (const std::string& folder : folders) sector[t][folder] = length[t][folder] = 0;
        for (const IsoTreeFile& f : wanted.files) sector[t][f.path] = 0;
        for (const std::string& folder : folders) {
            length[t][folder] = static_cast<std::uint32_t>(layOut(recordsOf(t, folder, sector[t], length[t]), nullptr).size());
        }
        for (const std::string& folder : folders) {
            sector[t][folder] = next;
            next += length[t][folder] / kSector;
        }
    }
    for (int t = 0; t < trees; ++t) {
        for (const IsoTreeFile& f : wanted.files) {
            sector[t][f.path] = next;
            std::size_t bytes = t == 0 ? f.content.size() : wanted.jolietContent.size();
            next += static_cast<std::uint32_t>(std::max<std::size_t>(1, (bytes + kSector - 1) / kSector));
        }
    }

    BuiltIso built;
    built.bytes.assign(std::size_t{next} * kSector, 0);
    Bytes& image = built.bytes;
    for (int t = 0; t < trees; ++t) {
        for (const std::string& folder : folders) {
            std::vector<std::size_t> offsets;
            Bytes listing = layOut(recordsOf(t, folder, sector[t], length[t]), &offsets);
            const std::size_t at = std::size_t{sector[t][folder]} * kSector;
            std::memcpy(&image[at], listing.data(), listing.size());
            std::vector<Entry> entries = entriesOf(t, folder);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (t == 0) built.recordAt[entries[i].path] = at + offsets[i + 2];
                if (!entries[i].directory) {
                    std::memcpy(&image[std::size_t{sector[t][entries[i].path]} * kSector], entries[i].content->data(),
                                entries[i].content->size());
                }
            }
            if (t == 0) built.extentOf[folder] = sector[t][folder];
        }
    }

    for (int t = 0; t < trees; ++t) {
        std::uint8_t* vd = &image[(16 + t) * kSector];
        vd[0] = t == 0 ? 1 : 2;
        std::memcpy(vd + 1, "CD001", 5);
        vd[6] = 1;
        Both32(vd + 80, next);
        Both16(vd + 120, 1);
        Both16(vd + 124, 1);
        Both16(vd + 128, kSector);
        if (t == 1) std::memcpy(vd + 88, "%/E", 3);  // UCS-2 level 3
        Bytes root = Record(sector[t][""], length[t][""], true, std::string(1, '\0'));
        std::memcpy(vd + 156, root.data(), 34);
    }
    std::uint8_t* terminator = &image[(16 + trees) * kSector];
    terminator[0] = 255;
    std::memcpy(terminator + 1, "CD001", 5);
    terminator[6] = 1;
    return built;
}

// The image in raw 2352-byte sectors: sync, header, and for MODE2 form 1 the
// subheader, before each sector's 2048 bytes; error codes left zero.
inline Bytes ToRawSectors(const Bytes& iso, bool mode2) {
    Bytes raw;
    const std::size_t sectors = iso.size() / kSector;
    raw.reserve(sectors * 2352);
    for (std::size_t s = 0; s < sectors; ++s) {
        Bytes sector(2352, 0);
        std::memset(&sector[1], 0xFF, 10);
        std::size_t frame = s + 150;
        auto bcd = [](std::size_t v) { return static_cast<std::uint8_t>((v / 10) << 4 | v % 10); };
        sector[12] = bcd(frame / (75 * 60));
        sector[13] = bcd(frame / 75 % 60);
        sector[14] = bcd(frame % 75);
        sector[15] = mode2 ? 2 : 1;
        std::size_t data = mode2 ? 24 : 16;
        if (mode2) sector[18] = sector[22] = 0x08;  // form 1, data
        std::memcpy(&sector[data], &iso[s * kSector], kSector);
        raw.insert(raw.end(), sector.begin(), sector.end());
    }
    return raw;
}

// A ByteSource over memory that counts its reads and can fail one offset.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}

    std::uint64_t Size() override { return bytes_.size(); }

    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override {
        ++reads;
        if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
        if (failAt && offset <= *failAt && *failAt < offset + count) return false;
        std::memcpy(into, bytes_.data() + offset, count);
        return true;
    }

    int reads = 0;
    std::optional<std::uint64_t> failAt;

private:
    Bytes bytes_;
};

}  // namespace zolvan::test
