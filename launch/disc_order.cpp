#include "launch/disc_order.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "disc/byte_source.h"
#include "disc/iso_volume.h"
#include "launch/volume_copy.h"

namespace zolvan {

namespace {

// Small reads (the volume's descriptor, its directories, small files) are
// widened to runs of this many sectors: what lies together on the disc then
// costs the head one trip.
constexpr std::uint32_t kRunSectors = 64;

// A drive's sectors as the disc reader's bytes, read in whole sectors; the
// last run read is kept, and a read that runs past it goes on from its end,
// where the head stands.
class DeviceBytes final : public ByteSource {
public:
    explicit DeviceBytes(std::unique_ptr<SectorReader> reader) : reader_(std::move(reader)) {}

    // The drive does not tell the disc's size: the reader is given the most
    // any volume it reads may declare, and a read past the disc's end fails.
    std::uint64_t Size() override { return IsoVolume::kMaxVolumeSectors * kCdSectorBytes; }

    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override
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
            if (first + needed > IsoVolume::kMaxVolumeSectors)
                return false;
            // A run that reaches past the disc's end fails as a whole: the
            // sectors asked for are then read alone.
            if (!ReadRun(first, std::max<std::uint64_t>(needed, kRunSectors)) && !ReadRun(first, needed))
                return false;
        }
        return true;
    }

    const std::wstring& LastReason() const { return lastReason_; }

private:
    bool ReadRun(std::uint64_t first, std::uint64_t sectors)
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

    std::unique_ptr<SectorReader> reader_;
    std::vector<char> run_;
    std::uint64_t runStart_ = 0;
    std::wstring lastReason_;
};

// The game folder of a CD in a drive, its files read from the drive's
// sectors: one device, no file to open per file, and the disc read straight
// on from one file to the next.
class DiscSource final : public GameSource {
public:
    DiscSource(System& system, std::wstring gameFolder, std::unique_ptr<DeviceBytes> bytes, IsoVolume volume,
               std::map<std::wstring, IsoFile> files)
        : system_(system), gameFolder_(std::move(gameFolder)), bytes_(std::move(bytes)), volume_(std::move(volume)),
          files_(std::move(files))
    {
    }

    std::optional<std::int64_t> Length(const std::wstring& relative) override
    {
        const auto found = files_.find(relative);
        if (found == files_.end())
            return std::nullopt;
        return static_cast<std::int64_t>(found->second.length);
    }
    std::wstring Spelled(const std::wstring& relative) const override { return gameFolder_ + L"\\" + relative; }
    CopyOutcome Copy(const std::wstring& relative, const std::wstring& destination,
                     const CopyListener& listener) override
    {
        const auto found = files_.find(relative);
        if (found == files_.end())
            return {CopyResult::kSourceFailed, {}};
        return CopyFromVolume(system_, volume_, found->second, bytes_->LastReason(), destination, listener);
    }

private:
    System& system_;
    std::wstring gameFolder_;
    std::unique_ptr<DeviceBytes> bytes_;
    IsoVolume volume_;
    std::map<std::wstring, IsoFile> files_;
};

}  // namespace

std::unique_ptr<GameSource> PutInDiscOrder(System& system, const std::wstring& cdGameFolder, StagingPlan& plan)
{
    // "E:\QEB": the device "\\.\E:", the folder "QEB" on the disc.
    if (cdGameFolder.size() < 4 || cdGameFolder.compare(1, 2, L":\\") != 0)
        return nullptr;
    OpenedSectors device = system.OpenSectors(L"\\\\.\\" + cdGameFolder.substr(0, 2));
    if (!device.reader)
        return nullptr;
    auto bytes = std::make_unique<DeviceBytes>(std::move(device.reader));
    DiscResult<IsoVolume> volume = IsoVolume::Open(*bytes, SectorLayout{});
    if (!volume)
        return nullptr;

    const std::wstring folder = cdGameFolder.substr(3) + L"\\";
    std::map<std::wstring, IsoFile> files;
    for (const PlannedCopy& copy : plan.copies) {
        if (system.CancelRequested()) {
            plan.cancelled = true;
            return nullptr;
        }
        const DiscResult<IsoFile> file = volume->Find(folder + copy.relative);
        if (!file || file->length != static_cast<std::uint64_t>(copy.length))
            return nullptr;
        files.emplace(copy.relative, file.value());
    }
    // Files of no length may share a sector: they keep their order.
    std::stable_sort(plan.copies.begin(), plan.copies.end(), [&](const PlannedCopy& a, const PlannedCopy& b) {
        return files.at(a.relative).extent < files.at(b.relative).extent;
    });
    return std::make_unique<DiscSource>(system, cdGameFolder, std::move(bytes), std::move(volume.value()),
                                        std::move(files));
}

}  // namespace zolvan
