#include "launch/disc_order.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "base/paths.h"
#include "base/texts.h"
#include "disc/iso_volume.h"
#include "launch/device_bytes.h"
#include "launch/volume_copy.h"
#include "staging/manifest.h"

namespace zolvan {

namespace {

// The game folder of a CD in a drive, its files read from the drive's
// sectors: one device, no file to open per file, and the disc read straight
// on from one file to the next. A file the device fails to give is copied
// through the file system instead.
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
    std::wstring Spelled(const std::wstring& relative) const override
    {
        return InFolder(gameFolder_, L"\\" + relative);
    }
    CopyOutcome Copy(const std::wstring& relative, const std::wstring& destination,
                     const CopyListener& listener) override
    {
        const auto found = files_.find(relative);
        if (found == files_.end())
            return {CopyResult::kSourceFailed, FileDataNotFoundReason(ReaderOf(system_))};
        CopyOutcome copied = CopyFromVolume(system_, volume_, found->second, bytes_->LastReason(), destination,
                                            listener);
        if (copied.result != CopyResult::kSourceFailed)
            return copied;
        // A raw read may fail where the file system's reads do not (a system
        // that reads the device in pages reaching into the gap behind the
        // data, a drive that takes raw reads badly): the disc is at fault
        // only when the file system fails too.
        if (!fileSystem_)
            fileSystem_ = std::make_unique<DriveSource>(system_, gameFolder_);
        return fileSystem_->Copy(relative, destination, listener);
    }

private:
    System& system_;
    std::wstring gameFolder_;
    std::unique_ptr<DeviceBytes> bytes_;
    IsoVolume volume_;
    std::map<std::wstring, IsoFile> files_;
    // Made at the first raw read that fails: until then nothing of the
    // file system is asked, nor let go of.
    std::unique_ptr<DriveSource> fileSystem_;
};

}  // namespace

DiscOrder PutInDiscOrder(System& system, const std::wstring& cdGameFolder, const std::wstring& device,
                         StagingPlan& plan)
{
    if (device.empty())
        return {};
    OpenedSectors sectors = system.OpenSectors(device);
    if (sectors.refused)
        return {nullptr, RefusedDevice{device, sectors.readersGroup}};
    if (!sectors.reader)
        return {};
    auto bytes = std::make_unique<DeviceBytes>(system, std::move(sectors.reader));
    DiscResult<IsoVolume> volume = IsoVolume::Open(*bytes, SectorLayout{});
    if (!volume)
        return {};
    bytes->EndWidening(volume->DeclaredSectors());

    const std::wstring folder = kCdGameFolder + std::wstring(L"\\");
    std::map<std::wstring, IsoFile> files;
    for (const PlannedCopy& copy : plan.copies) {
        if (system.CancelRequested()) {
            plan.cancelled = true;
            return {};
        }
        const DiscResult<IsoFile> file = volume->Find(folder + copy.relative);
        if (!file || file->length != static_cast<std::uint64_t>(copy.length))
            return {};
        files.emplace(copy.relative, file.value());
    }
    // Files of no length may share a sector: they keep their order.
    std::stable_sort(plan.copies.begin(), plan.copies.end(), [&](const PlannedCopy& a, const PlannedCopy& b) {
        return files.at(a.relative).extent < files.at(b.relative).extent;
    });
    return {std::make_unique<DiscSource>(system, cdGameFolder, std::move(bytes), std::move(volume.value()),
                                         std::move(files)),
            std::nullopt};
}

}  // namespace zolvan
