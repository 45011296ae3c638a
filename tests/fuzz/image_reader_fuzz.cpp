// Fuzz target: a CD image as the launcher reads it for the staging. Its
// layout is detected, its volume opened, and every file of the manifest
// found and read whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "disc/iso_volume.h"
#include "fuzz_source.h"
#include "staging/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSource source(data, size);
    zolvan::DiscResult<zolvan::SectorLayout> layout = zolvan::DetectLayout(source);
    if (!layout) return 0;
    zolvan::DiscResult<zolvan::IsoVolume> volume = zolvan::IsoVolume::Open(source, layout.value());
    if (!volume) return 0;
    std::vector<std::uint8_t> buffer;
    for (const zolvan::ManifestEntry& entry : zolvan::StagingManifest()) {
        zolvan::DiscResult<zolvan::IsoFile> file = volume->Find(L"QEB\\" + entry.RelativePath());
        if (!file) continue;
        // A file found lies within the image, so its length is bounded by the input's.
        if (file->length > size) __builtin_trap();
        buffer.resize(file->length);
        volume->Read(file.value(), 0, buffer.data(), buffer.size());
    }
    return 0;
}
