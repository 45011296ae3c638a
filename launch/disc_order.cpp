#include "launch/disc_order.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "disc/byte_source.h"
#include "disc/iso_volume.h"

namespace zolvan {

namespace {

// The volume's descriptor and its directories lie together near the disc's
// start: read in runs of this many sectors, they cost the head one trip.
constexpr std::uint32_t kRunSectors = 32;

// A drive's sectors as the disc reader's bytes. Each read is widened to
// whole sectors, a run of kRunSectors at least, and the last run is kept.
class DeviceBytes final : public ByteSource {
public:
    explicit DeviceBytes(SectorReader& reader) : reader_(reader) {}

    // The drive does not tell the disc's size: the reader is given the most
    // any volume it reads may declare, and a read past the disc's end fails.
    std::uint64_t Size() override { return IsoVolume::kMaxVolumeSectors * kCdSectorBytes; }

    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override
    {
        if (count == 0)
            return true;
        const std::uint64_t end = offset + count;
        if (offset < runStart_ || end > runStart_ + run_.size()) {
            const std::uint64_t first = offset / kCdSectorBytes;
            const std::uint64_t needed = (end + kCdSectorBytes - 1) / kCdSectorBytes - first;
            if (first + needed > IsoVolume::kMaxVolumeSectors)
                return false;
            // A run that reaches past the disc's end fails as a whole: the
            // sectors asked for are then read alone.
            if (!ReadRun(first, std::max<std::uint64_t>(needed, kRunSectors)) && !ReadRun(first, needed))
                return false;
        }
        std::memcpy(into, run_.data() + (offset - runStart_), count);
        return true;
    }

private:
    bool ReadRun(std::uint64_t first, std::uint64_t sectors)
    {
        run_.resize(static_cast<std::size_t>(sectors * kCdSectorBytes));
        if (reader_.ReadSectors(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(sectors), run_.data())
                .ok()) {
            runStart_ = first * kCdSectorBytes;
            return true;
        }
        run_.clear();
        return false;
    }

    SectorReader& reader_;
    std::vector<char> run_;
    std::uint64_t runStart_ = 0;
};

}  // namespace

void PutInDiscOrder(System& system, const std::wstring& cdGameFolder, StagingPlan& plan)
{
    // "E:\QEB": the device "\\.\E:", the folder "QEB" on the disc.
    if (cdGameFolder.size() < 4 || cdGameFolder.compare(1, 2, L":\\") != 0)
        return;
    OpenedSectors device = system.OpenSectors(L"\\\\.\\" + cdGameFolder.substr(0, 2));
    if (!device.reader)
        return;
    DeviceBytes bytes(*device.reader);
    DiscResult<IsoVolume> volume = IsoVolume::Open(bytes, SectorLayout{});
    if (!volume)
        return;

    const std::wstring folder = cdGameFolder.substr(3) + L"\\";
    std::map<std::wstring, std::uint32_t> firstSector;
    for (const PlannedCopy& copy : plan.copies) {
        if (system.CancelRequested()) {
            plan.cancelled = true;
            return;
        }
        const DiscResult<IsoFile> file = volume->Find(folder + copy.relative);
        if (!file || file->length != static_cast<std::uint64_t>(copy.length))
            return;
        firstSector[copy.relative] = file->extent;
    }
    // Files of no length may share a sector: they keep their order.
    std::stable_sort(plan.copies.begin(), plan.copies.end(), [&](const PlannedCopy& a, const PlannedCopy& b) {
        return firstSector.at(a.relative) < firstSector.at(b.relative);
    });
}

}  // namespace zolvan
