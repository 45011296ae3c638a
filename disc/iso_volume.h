// The files of a CD image's ISO 9660 volume, found by the paths DOS uses.
//
// Only the primary volume descriptor and its directory tree are read, as the
// emulator's own reader does; a Joliet or Rock Ridge tree beside it is left
// alone. Names compare as DOS compares them through the emulator: letter case
// ignored, a version (";1") and a trailing dot ignored; an associated file (a
// resource fork) of the same name is passed over. The reader answers
// where the bytes of a path lie; it never takes a path from the image.
//
// Every extent and length is checked against the image's size before use,
// and a directory met again on the way down is a loop: a malformed image
// gives a DiscFault, never a crash, an endless loop or an unbounded buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "disc/byte_source.h"
#include "disc/cue_sheet.h"
#include "disc/disc_fault.h"

namespace zolvan {

// Where a data track's 2048-byte sectors lie in its file.
struct SectorLayout {
    std::uint32_t sectorBytes = 2048;       // 2048; 2352 for raw sectors; 2336 for MODE2/2336
    std::uint32_t dataOffset = 0;           // 0; 16 in raw MODE1; 24 in raw MODE2 form 1 and,
                                            // as the emulator reads them, in MODE2/2336
    std::uint64_t firstSectorOffset = 0;    // byte offset of the track's sector 0 in the file
};

// The layout of a CUE sheet's first track (the data track the emulator
// mounts), as the emulator reads it; kNoDataTrack when the CD does not start
// with one, or keeps it in a file of decoded audio.
DiscResult<SectorLayout> LayoutOf(const CueTrack& firstTrack);

// The layout of a bare image file, tried as the emulator tries it: 2048-byte
// sectors, then raw MODE1, MODE2/2336 and raw MODE2, each by looking for the
// volume descriptor at sector 16. kNotAnImage when none holds one;
// kUnsupportedSectors for MODE2/2336 sectors that keep their data where the
// emulator does not read it.
DiscResult<SectorLayout> DetectLayout(ByteSource& source);

// A file found in the volume.
struct IsoFile {
    std::uint64_t length = 0;  // in bytes
    std::uint32_t extent = 0;  // its first sector in the volume
    // When it was recorded, in seconds since 1970-01-01 00:00:00 UTC, from
    // its record's local time and offset from GMT; nothing where the record
    // holds no valid date.
    std::optional<std::int64_t> recorded;
};

class IsoVolume {
public:
    // Reads the primary volume descriptor and the root directory's record.
    // The source must outlive the volume. kNotAnImage when the descriptor is
    // not where the layout puts it (kUnsupportedSectors as DetectLayout says).
    static DiscResult<IsoVolume> Open(ByteSource& source, SectorLayout layout);

    // The file at a DOS path relative to the CD's root, such as
    // L"QEB\\BRIX\\ZON_101\\SCENE.MAP". kNotFound when the image has no file
    // there (or a folder); another fault when the way to it is damaged.
    DiscResult<IsoFile> Find(std::wstring_view dosPath);

    // Reads `count` bytes of the file from `offset` on: one ReadAt for
    // 2048-byte sectors, one per run of up to kRawRunSectors raw sectors.
    // False when the range lies past the file's end or the source fails.
    bool Read(const IsoFile& file, std::uint64_t offset, void* into, std::size_t count);

    // The sectors the volume descriptor declares the volume to have.
    std::uint64_t DeclaredSectors() const { return volumeSectors_; }

    // The most raw sectors one ReadAt of Read takes.
    static constexpr std::size_t kRawRunSectors = 32;

    // The emulator seeks with a signed 32-bit offset: it reads no more than
    // 2 GB of a track, so no volume it serves declares more sectors.
    static constexpr std::uint64_t kMaxVolumeSectors = (std::uint64_t{1} << 31) / 2048;

private:
    IsoVolume(ByteSource& source, SectorLayout layout);

    struct Directory {
        std::uint32_t extent = 0;
        std::uint32_t length = 0;
    };
    // The bytes of a directory's sectors (their 2048 data bytes each),
    // read once and kept.
    DiscResult<const std::vector<std::uint8_t>*> DirectoryBytes(const Directory& directory);
    // Nothing when `length` bytes from sector `extent` lie within the image,
    // else why not.
    std::optional<DiscFault> CheckExtent(std::uint64_t extent, std::uint64_t length) const;
    // Reads `count` data bytes from `offset` on, counted from the start of
    // sector `sector`'s data and running on through the sectors after it.
    bool ReadData(std::uint64_t sector, std::uint64_t offset, void* into, std::size_t count);

    ByteSource* source_;
    SectorLayout layout_;
    std::uint64_t sourceBytes_ = 0;
    std::uint64_t volumeSectors_ = 0;  // as the volume descriptor declares them
    Directory root_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> directories_;
    std::size_t cachedBytes_ = 0;
    std::vector<std::uint8_t> rawRun_;
};

}  // namespace zolvan
