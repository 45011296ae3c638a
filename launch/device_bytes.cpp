#include "launch/device_bytes.h"

#include <algorithm>
#include <cstring>

#include "base/texts.h"
#include "disc/iso_volume.h"

namespace zolvan {

DeviceBytes::DeviceBytes(System& system, std::unique_ptr<SectorReader> reader)
    : system_(system), reader_(std::move(reader)), wideEnd_(IsoVolume::kMaxVolumeSectors)
{
}

std::uint64_t DeviceBytes::Size() { return IsoVolume::kMaxVolumeSectors * kCdSectorBytes; }

bool DeviceBytes::ReadAt(std::uint64_t offset, void* into, std::size_t count)
{
    auto* out = static_cast<char*>(into);
    while (count > 0) {
        if (offset >= runStart_ && offset < runStart_ + run_.size()) {
            const std::size_t kept = std::min<std::uint64_t>(count, runStart_ + run_.size() - offset);
            std::memcpy(out, run_.data() + (offset - runStart_), kept);
            out += kept;
            offset += kept;
            count -= kept;
            continue;
        }
        const std::uint64_t first = offset / kCdSectorBytes;
        const std::uint64_t needed = (offset + count + kCdSectorBytes - 1) / kCdSectorBytes - first;
        if (first + needed > IsoVolume::kMaxVolumeSectors) {
            lastReason_ = FileDataNotFoundReason(ReaderOf(system_));
            return false;
        }
        const std::uint64_t end = RunEnd(first, needed);
        if (end > first + needed) {
            if (ReadRun(first, end - first))
                continue;
            // The fault lies past the sectors asked for, most likely (the
            // disc's end, its gap before the audio, a bad sector): those
            // asked for are read alone.
            failedWide_.emplace_back(first + needed, end);
        }
        if (!ReadRun(first, needed))
            return false;
    }
    return true;
}

std::uint64_t DeviceBytes::RunEnd(std::uint64_t first, std::uint64_t needed) const
{
    const std::uint64_t least = first + needed;
    std::uint64_t end = std::max(least, std::min(first + kRunSectors, wideEnd_));
    for (const auto& [from, to] : failedWide_) {
        const std::uint64_t stop = std::max(from, first);
        if (stop < end && first < to)
            end = std::max(least, stop);
    }
    return end;
}

bool DeviceBytes::ReadRun(std::uint64_t first, std::uint64_t sectors)
{
    run_.resize(static_cast<std::size_t>(sectors * kCdSectorBytes));
    const Outcome read =
        reader_->ReadSectors(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(sectors), run_.data());
    if (read.ok()) {
        runStart_ = first * kCdSectorBytes;
        return true;
    }
    run_.clear();
    lastReason_ = read.reason;
    return false;
}

}  // namespace zolvan
