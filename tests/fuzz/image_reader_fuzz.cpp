// Fuzz target: a CD image as the launcher reads it for the staging. Its
// layout is detected, its volume opened, and every file of the manifest
// found and read whole.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "disc/iso_volume.h"
#include "staging/manifest.h"

namespace {

class FuzzSource : public zolvan::ByteSource {
public:
    FuzzSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() override { return size_; }
    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override {
        if (offset > size_ || count > size_ - offset) return false;
        std::memcpy(into, data_ + offset, count);
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace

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
