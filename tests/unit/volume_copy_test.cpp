// A copy read through the launcher's own disc reader that fails says why:
// the player reads the reason under the message, and an empty one would be
// taken for success.
#include "launch/volume_copy.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/texts.h"
#include "iso_image.h"
#include "launch/cd_image.h"
#include "launch/device_bytes.h"
#include "launch/disc_order.h"
#include "recording_system.h"
#include "staging/copy_progress.h"
#include "tests/unit/iso_writer.h"

namespace zolvan {
namespace {

using testing::MakeIso;
using testing::RecordingSystem;

const std::wstring kDevice = L"\\\\.\\E:";
const std::wstring kImage = L"C:\\Games\\Zolvan\\ZOLVAN.ISO";
const std::wstring kCopy = L"C:\\Games\\Zolvan\\ZOLQEB.EXE";
const std::map<std::string, std::string> kFiles = {{"QEB\\ZOLQEB.EXE", std::string(5000, 'z')}};

struct Failure {
    bool failed;
    std::wstring reason;
};

Failure AsFailure(const CopyOutcome& outcome) { return {outcome.result != CopyResult::kCopied, outcome.reason}; }

const auto kGoOn = [](std::int64_t) { return true; };

TEST(VolumeCopy, NoFailureWithoutAReason)
{
    const struct {
        const char* what;
        std::function<Failure(RecordingSystem&)> fail;
    } cases[] = {
        {"a drive's sectors read past the largest volume",
         [](RecordingSystem& system) {
             DeviceBytes bytes(system, system.OpenSectors(kDevice).reader);
             char sector[kCdSectorBytes];
             const bool read = bytes.ReadAt(IsoVolume::kMaxVolumeSectors * kCdSectorBytes, sector, 1);
             return Failure{!read, bytes.LastReason()};
         }},
        {"a file the disc's order was not planned with",
         [](RecordingSystem& system) {
             system.files[L"E:\\QEB\\ZOLQEB.EXE"] = 5000;
             StagingPlan plan;
             plan.copies.push_back({L"E:\\QEB\\ZOLQEB.EXE", kCopy, 5000, 0, L"ZOLQEB.EXE"});
             auto source = PutInDiscOrder(system, L"E:\\QEB", L"\\\\.\\E:", plan).source;
             return AsFailure(source->Copy(L"HMIDET.386", kCopy, kGoOn));
         }},
        {"a file the image does not hold",
         [](RecordingSystem& system) {
             system.contents[kImage] = MakeIso(kFiles);
             auto source = OpenCdImage(system, kImage, kImage);
             return AsFailure(source->Copy(L"HMIDET.386", kCopy, kGoOn));
         }},
        {"a source that fails without a reason",
         [](RecordingSystem& system) {
             const std::string image = MakeIso(kFiles);
             test::MemorySource bytes(test::Bytes(image.begin(), image.end()));
             DiscResult<IsoVolume> volume = IsoVolume::Open(bytes, SectorLayout{});
             DiscResult<IsoFile> file = volume->Find(L"QEB\\ZOLQEB.EXE");
             bytes.failAt = file->extent * kCdSectorBytes;
             return AsFailure(CopyFromVolume(system, volume.value(), file.value(), L"", kCopy, kGoOn));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSystem system;
        system.language = Language::kGerman;
        system.devices[kDevice] = MakeIso(kFiles);
        const Failure failure = c.fail(system);
        EXPECT_TRUE(failure.failed);
        EXPECT_EQ(failure.reason, FileDataNotFoundReason(Language::kGerman));
        EXPECT_FALSE(system.files.count(kCopy)) << "no copy left";
    }
}

}  // namespace
}  // namespace zolvan
