// A file of a CD volume read by the launcher's own reader, written out as
// the system copies a file.
#pragma once

#include <cstdint>
#include <string>

#include "base/system.h"
#include "base/texts.h"
#include "disc/iso_volume.h"

namespace zolvan {

// Writes `file` of `volume` to `destination` as System::CopyReplacing copies
// one, dated as the CD's directory dates it. A read that fails ends it as a
// source that failed, for the reason `lastReason` holds by then: that of the
// volume's last failed read, or, where the source gave none, that the data
// is not where the directory puts it.
inline CopyOutcome CopyFromVolume(System& system, IsoVolume& volume, const IsoFile& file,
                                  const std::wstring& lastReason, const std::wstring& destination,
                                  const CopyListener& listener)
{
    const auto feed = [&](std::int64_t offset, void* into, std::size_t count) -> Outcome {
        if (volume.Read(file, static_cast<std::uint64_t>(offset), into, count))
            return {};
        // An empty reason would read as success, of a buffer never filled.
        return {lastReason.empty() ? FileDataNotFoundReason(ReaderOf(system)) : lastReason};
    };
    return system.WriteReplacing(destination, static_cast<std::int64_t>(file.length), feed, listener,
                                 file.recorded);
}

}  // namespace zolvan
