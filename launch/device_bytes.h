// A CD drive's raw device as the disc reader's bytes: read in whole
// sectors, small reads widened to runs of sectors, so that what lies
// together on the disc costs the drive's head one trip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/system.h"
#include "disc/byte_source.h"

namespace zolvan {

class DeviceBytes final : public ByteSource {
public:
    // Reads of fewer sectors are widened to this many.
    static constexpr std::uint64_t kRunSectors = 64;

    DeviceBytes(System& system, std::unique_ptr<SectorReader> reader);

    // The drive does not tell the disc's size: the reader is given the most
    // any volume it reads may declare, and a read past the disc's end fails.
    std::uint64_t Size() override;
    // A read that runs past the last run read goes on from its end, where
    // the head stands. False, with LastReason set, when it cannot be read.
    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override;

    // The volume's declared size: no run is widened past it, into the gap or
    // the audio track behind the data.
    void EndWidening(std::uint64_t volumeSectors) { wideEnd_ = volumeSectors; }
    // The reason for the last read that failed.
    const std::wstring& LastReason() const { return lastReason_; }

private:
    // The sector after the last one a read of `needed` sectors from `first`
    // is widened to.
    std::uint64_t RunEnd(std::uint64_t first, std::uint64_t needed) const;
    bool ReadRun(std::uint64_t first, std::uint64_t sectors);

    System& system_;
    std::unique_ptr<SectorReader> reader_;
    std::vector<char> run_;
    std::uint64_t runStart_ = 0;
    std::uint64_t wideEnd_;
    // Sectors a widened run failed in, [first, end): a drive retries a bad
    // sector for seconds, so no run is widened into them again.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> failedWide_;
    std::wstring lastReason_;
};

}  // namespace zolvan
