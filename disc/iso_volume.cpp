#include "disc/iso_volume.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zolvan {
namespace {

constexpr std::uint64_t kDataBytes = 2048;
constexpr std::uint64_t kVolumeDescriptorSector = 16;
// No CD's directory comes near this; a longer one is not read into memory.
constexpr std::uint64_t kMaxDirectoryBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxCachedDirectoryBytes = 8 * 1024 * 1024;

// Directory record fields (ECMA-119 9.1), both-endian numbers read from
// their little-endian half.
constexpr std::size_t kRecordMinBytes = 33;
constexpr std::uint8_t kFlagDirectory = 0x02;
constexpr std::uint8_t kFlagAssociated = 0x04;
constexpr std::uint8_t kFlagMultiExtent = 0x80;

std::uint32_t Little32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

std::uint16_t Little16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool IsVolumeDescriptor(const std::uint8_t* p) {
    return p[0] == 1 && std::memcmp(p + 1, "CD001", 5) == 0 && p[6] == 1;
}

struct Record {
    std::uint8_t extAttrBlocks;
    std::uint32_t extent;
    std::uint32_t length;
    std::optional<std::int64_t> recorded;
    std::uint8_t flags;
    bool interleaved;
    std::string_view ident;
};

// Days from 1970-01-01 to a date of the Gregorian calendar.
std::int64_t DaysSince1970(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;  // years counted from March, so that February comes last
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A record's recording date (ECMA-119 9.1.5): years since 1900, month, day,
// hour, minute, second in local time, then the offset from GMT in 15-minute
// steps, signed, from -48 to +52. An offset outside that range is taken
// as none; a date that is not one gives nothing.
std::optional<std::int64_t> RecordingDate(const std::uint8_t* p) {
    static constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::int64_t year = 1900 + p[0];
    const unsigned month = p[1], day = p[2], hour = p[3], minute = p[4], second = p[5];
    if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const unsigned monthDays = kMonthDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day < 1 || day > monthDays) return std::nullopt;
    const int offset = static_cast<std::int8_t>(p[6]);
    const std::int64_t local = DaysSince1970(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return offset >= -48 && offset <= 52 ? local - offset * 15 * 60 : local;
}

// The record at `p`, whose first byte (its length) is at least
// kRecordMinBytes and which fits in its buffer; nothing when its name would
// run past its end.
std::optional<Record> ParseRecord(const std::uint8_t* p) {
    std::size_t identBytes = p[32];
    if (p[0] < kRecordMinBytes + identBytes) return std::nullopt;
    return Record{p[1],
                  Little32(p + 2),
                  Little32(p + 10),
                  RecordingDate(p + 18),
                  p[25],
                  p[26] != 0 || p[27] != 0,
                  std::string_view(reinterpret_cast<const char*>(p + 33), identBytes)};
}

std::uint64_t SectorsOf(std::uint64_t bytes) { return (bytes + kDataBytes - 1) / kDataBytes; }

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A record's name as DOS sees it through the emulator: up to a zero byte; for
// a file without its version (";1") and one trailing dot; a base name longer
// than 8 letters cut to 8 and the whole to 12.
std::string DosNameOf(const Record& record) {
    std::string name(record.ident.substr(0, record.ident.find('\0')));
    if (!(record.flags & kFlagDirectory)) {
        name = name.substr(0, name.find(';'));
        if (!name.empty() && name.back() == '.') name.pop_back();
    }
    std::size_t dot = name.find('.');
    if (dot != std::string::npos && dot > 8) name.erase(8, dot - 8);
    if (name.size() > 12) name.resize(12);
    for (char& c : name) c = Fold(c);
    return name;
}

// One component of a path as the player's side spells it, folded; nothing
// when it holds a letter no image name can have.
std::optional<std::string> DosNameOf(std::wstring_view component) {
    if (!component.empty() && component.back() == L'.') component.remove_suffix(1);
    std::string name;
    for (wchar_t c : component) {
        if (c == 0 || c > 0x7E) return std::nullopt;
        name.push_back(Fold(static_cast<char>(c)));
    }
    return name;
}

// Whether the volume descriptor lies where `layout` puts sector 16; nothing
// when the source fails to read it.
std::optional<bool> HasVolumeDescriptor(ByteSource& source, const SectorLayout& layout) {
    std::uint64_t at = layout.firstSectorOffset + kVolumeDescriptorSector * layout.sectorBytes + layout.dataOffset;
    std::uint8_t head[7];
    if (source.Size() < at + sizeof head) return false;
    if (!source.ReadAt(at, head, sizeof head)) return std::nullopt;
    return IsVolumeDescriptor(head);
}

// Whether a MODE2/2336 image the emulator would read at 24 holds its
// volume where such sectors really keep their data, at 8: it cannot serve it.
bool UnreadableMode2(ByteSource& source, SectorLayout layout) {
    if (layout.sectorBytes != 2336) return false;
    layout.dataOffset = 8;
    return HasVolumeDescriptor(source, layout).value_or(false);
}

}  // namespace

DiscResult<SectorLayout> LayoutOf(const CueTrack& firstTrack) {
    // Sectors are read from the file as they lie; a decoded audio file holds
    // none to be read so.
    if (firstTrack.decoded) return DiscFault::kNoDataTrack;
    SectorLayout layout;
    switch (firstTrack.mode) {
        case TrackMode::kMode1_2048: layout = {2048, 0, 0}; break;
        case TrackMode::kMode1_2352: layout = {2352, 16, 0}; break;
        case TrackMode::kMode2_2352: layout = {2352, 24, 0}; break;
        // The emulator reads these at the offset of raw MODE2 sectors, 24,
        // where their data begins at 8: only images made that way serve.
        case TrackMode::kMode2_2336: layout = {2336, 24, 0}; break;
        case TrackMode::kAudio: return DiscFault::kNoDataTrack;
    }
    // The emulator numbers the first track's sectors from its INDEX 01 plus
    // its PREGAP; anything but 0 leaves sector 16, the volume's start, out of
    // what it reads from the file.
    if (firstTrack.startSector + firstTrack.pregapSectors != 0) return DiscFault::kNoDataTrack;
    return layout;
}

DiscResult<SectorLayout> DetectLayout(ByteSource& source) {
    // In the order the emulator tries them.
    const SectorLayout candidates[] = {{2048, 0, 0}, {2352, 16, 0}, {2336, 24, 0}, {2352, 24, 0}};
    for (const SectorLayout& layout : candidates) {
        std::optional<bool> found = HasVolumeDescriptor(source, layout);
        if (!found) return DiscFault::kReadFailed;
        if (*found) return layout;
    }
    return UnreadableMode2(source, {2336, 24, 0}) ? DiscFault::kUnsupportedSectors : DiscFault::kNotAnImage;
}

IsoVolume::IsoVolume(ByteSource& source, SectorLayout layout)
    : source_(&source), layout_(layout), sourceBytes_(source.Size()) {}

DiscResult<IsoVolume> IsoVolume::Open(ByteSource& source, SectorLayout layout) {
    IsoVolume volume(source, layout);
    std::uint8_t descriptor[kDataBytes];
    std::uint64_t descriptorEnd = layout.firstSectorOffset +
                                  kVolumeDescriptorSector * layout.sectorBytes +
                                  layout.dataOffset + kDataBytes;
    if (volume.sourceBytes_ < descriptorEnd) return DiscFault::kNotAnImage;
    if (!volume.ReadData(kVolumeDescriptorSector, 0, descriptor, sizeof descriptor)) {
        return DiscFault::kReadFailed;
    }
    if (!IsVolumeDescriptor(descriptor)) {
        return UnreadableMode2(source, layout) ? DiscFault::kUnsupportedSectors : DiscFault::kNotAnImage;
    }
    if (Little16(descriptor + 128) != kDataBytes) return DiscFault::kAbsurdLength;
    volume.volumeSectors_ = Little32(descriptor + 80);
    if (volume.volumeSectors_ > IsoVolume::kMaxVolumeSectors) return DiscFault::kAbsurdLength;

    const std::uint8_t* rootRecord = descriptor + 156;
    std::optional<Record> root;
    if (rootRecord[0] >= kRecordMinBytes) root = ParseRecord(rootRecord);
    if (!root || !(root->flags & kFlagDirectory) || root->length == 0) {
        return DiscFault::kBadDirectory;
    }
    if (std::optional<DiscFault> fault = volume.CheckExtent(root->extent, root->length)) {
        return *fault;
    }
    volume.root_ = {root->extent, root->length};
    return volume;
}

std::optional<DiscFault> IsoVolume::CheckExtent(std::uint64_t extent, std::uint64_t length) const {
    if (length == 0) return std::nullopt;
    std::uint64_t last = extent + (length - 1) / kDataBytes;
    std::uint64_t lastByte = layout_.firstSectorOffset + last * layout_.sectorBytes +
                             layout_.dataOffset + (length - 1) % kDataBytes;
    if (lastByte < sourceBytes_) return std::nullopt;
    std::uint64_t sourceSectors = sourceBytes_ / layout_.sectorBytes;
    if (length > std::max(volumeSectors_, sourceSectors) * kDataBytes) {
        return DiscFault::kAbsurdLength;
    }
    // Within what the volume declares, the file just stops early.
    if (last < volumeSectors_) return DiscFault::kTooShort;
    return DiscFault::kBadDirectory;
}

bool IsoVolume::ReadData(std::uint64_t sector, std::uint64_t offset, void* into,
                         std::size_t count) {
    if (count == 0) return true;
    sector += offset / kDataBytes;
    offset %= kDataBytes;
    if (layout_.sectorBytes == kDataBytes) {
        return source_->ReadAt(layout_.firstSectorOffset + sector * kDataBytes + offset, into, count);
    }
    // Raw sectors: runs of whole sectors read at once, their data parts
    // copied out.
    auto* out = static_cast<std::uint8_t*>(into);
    while (count > 0) {
        std::size_t sectors = std::min<std::uint64_t>(kRawRunSectors,
                                                      (offset + count + kDataBytes - 1) / kDataBytes);
        std::uint64_t endInLast = std::min<std::uint64_t>(kDataBytes, offset + count - (sectors - 1) * kDataBytes);
        std::size_t runBytes = (sectors - 1) * layout_.sectorBytes + layout_.dataOffset + endInLast;
        rawRun_.resize(runBytes);
        if (!source_->ReadAt(layout_.firstSectorOffset + sector * layout_.sectorBytes,
                             rawRun_.data(), runBytes)) {
            return false;
        }
        for (std::size_t i = 0; i < sectors; ++i) {
            std::uint64_t from = i == 0 ? offset : 0;
            std::uint64_t to = i + 1 == sectors ? endInLast : kDataBytes;
            std::memcpy(out, rawRun_.data() + i * layout_.sectorBytes + layout_.dataOffset + from,
                        to - from);
            out += to - from;
            count -= to - from;
        }
        sector += sectors;
        offset = 0;
    }
    return true;
}

DiscResult<const std::vector<std::uint8_t>*> IsoVolume::DirectoryBytes(const Directory& directory) {
    auto cached = directories_.find(directory.extent);
    if (cached != directories_.end()) {
        if (cached->second.size() == directory.length) return &cached->second;
        cachedBytes_ -= cached->second.size();
        directories_.erase(cached);
    }
    if (directory.length > kMaxDirectoryBytes) return DiscFault::kAbsurdLength;
    if (std::optional<DiscFault> fault = CheckExtent(directory.extent, directory.length)) {
        return *fault;
    }
    if (cachedBytes_ + directory.length > kMaxCachedDirectoryBytes) {
        directories_.clear();
        cachedBytes_ = 0;
    }
    std::vector<std::uint8_t> bytes(directory.length);
    if (!ReadData(directory.extent, 0, bytes.data(), bytes.size())) return DiscFault::kReadFailed;
    cachedBytes_ += bytes.size();
    std::vector<std::uint8_t>& kept = directories_[directory.extent];
    kept = std::move(bytes);
    return &kept;
}

DiscResult<IsoFile> IsoVolume::Find(std::wstring_view dosPath) {
    std::vector<Directory> ancestors{root_};
    while (!dosPath.empty()) {
        std::size_t separator = dosPath.find_first_of(L"\\/");
        std::wstring_view component = dosPath.substr(0, separator);
        dosPath.remove_prefix(separator == std::wstring_view::npos ? dosPath.size() : separator + 1);
        if (component.empty()) continue;
        std::optional<std::string> wanted = DosNameOf(component);
        if (!wanted || wanted->empty()) return DiscFault::kNotFound;

        DiscResult<const std::vector<std::uint8_t>*> listing = DirectoryBytes(ancestors.back());
        if (!listing) return listing.fault();
        const std::vector<std::uint8_t>& bytes = *listing.value();

        // Records do not cross a sector's end: a zero length, or a record
        // that would, leaves the rest of the sector as padding.
        std::optional<Record> match;
        for (std::size_t pos = 0; pos < bytes.size() && !match;) {
            std::size_t sectorEnd = std::min<std::size_t>(bytes.size(), (pos / kDataBytes + 1) * kDataBytes);
            std::size_t recordBytes = bytes[pos];
            if (recordBytes == 0 || pos + recordBytes > sectorEnd) {
                pos = sectorEnd;
                continue;
            }
            if (recordBytes < kRecordMinBytes) return DiscFault::kBadDirectory;
            std::optional<Record> record = ParseRecord(&bytes[pos]);
            if (!record) return DiscFault::kBadDirectory;
            pos += recordBytes;
            bool selfOrParent = record->ident.size() == 1 &&
                                (record->ident[0] == '\0' || record->ident[0] == '\1');
            // An associated file (a Macintosh resource fork) carries the name
            // of the file it goes with, and comes before it.
            bool associated = record->flags & kFlagAssociated;
            if (!selfOrParent && !associated && DosNameOf(*record) == *wanted) match = record;
        }
        if (!match) return DiscFault::kNotFound;

        bool last = dosPath.find_first_not_of(L"\\/") == std::wstring_view::npos;
        bool isDirectory = match->flags & kFlagDirectory;
        if (last != !isDirectory) return DiscFault::kNotFound;
        if (match->interleaved || (match->flags & kFlagMultiExtent)) {
            return DiscFault::kUnsupportedSectors;
        }
        std::uint64_t extent = std::uint64_t{match->extent} + match->extAttrBlocks;
        if (isDirectory) {
            if (match->length == 0) return DiscFault::kBadDirectory;
            std::uint64_t end = extent + SectorsOf(match->length);
            for (const Directory& ancestor : ancestors) {
                std::uint64_t ancestorEnd = ancestor.extent + SectorsOf(ancestor.length);
                if (extent < ancestorEnd && ancestor.extent < end) return DiscFault::kDirectoryLoop;
            }
            if (extent > UINT32_MAX) return DiscFault::kBadDirectory;
            ancestors.push_back({static_cast<std::uint32_t>(extent), match->length});
            continue;
        }
        if (extent > UINT32_MAX) return DiscFault::kBadDirectory;
        if (std::optional<DiscFault> fault = CheckExtent(extent, match->length)) return *fault;
        return IsoFile{match->length, static_cast<std::uint32_t>(extent), match->recorded};
    }
    return DiscFault::kNotFound;
}

bool IsoVolume::Read(const IsoFile& file, std::uint64_t offset, void* into, std::size_t count) {
    if (offset > file.length || count > file.length - offset) return false;
    return ReadData(file.extent, offset, into, count);
}

}  // namespace zolvan
