#include "launch/dos_folder.h"

#include <algorithm>
#include <functional>

#include "base/paths.h"
#include "base/texts.h"
#include "staging/manifest.h"

namespace zolvan {

namespace {

// DOSBox 0.74 formats "local directory <path>" into a buffer of 256 bytes,
// where the path ends with the separator that MOUNT appends when it is not
// there. Measured: a path of 238 bytes plus its separator mounts, one of 239
// aborts the emulator; the same for punctuation, cp1252 letters and a "%"
// written "%%" (the batch reader has undone that by then). The Windows build
// still mounts 239 bytes and crashes from 240, but only because its overflow
// of that buffer by the closing zero goes unnoticed: the limit stays where
// the buffer ends.
constexpr std::size_t kMountPathLimit = 239;

// IMGMOUNT formats "isoDrive <path>" into a buffer of the same size, for an
// ISO and for a CUE sheet alike. Measured with tools/measure-mount-limit
// --imgmount: a path of 246 bytes mounts, one of 247 does not; the same for
// spaces and punctuation, cp1252 letters and a "%" written "%%". The Windows
// build mounts up to 260 bytes under Wine, its overflow of that buffer going
// unnoticed as with MOUNT: the limit stays where the buffer ends.
constexpr std::size_t kImageMountPathLimit = 246;

// The longest tail a staged file adds to the folder; the launcher's own
// files (dosbox.conf and its temporary name, the probe) have shorter ones.
std::size_t LongestStagedTail()
{
    std::size_t longest = 0;
    for (const ManifestEntry& entry : StagingManifest())
        longest = std::max(longest, 1 + entry.RelativePath().size());
    return longest;
}

// A quote would end the quoted path of a MOUNT line, and a line break the
// line; Windows allows neither in a name, Linux both.
bool WritableInALine(const std::wstring& path)
{
    return std::none_of(path.begin(), path.end(), [](wchar_t c) { return c == L'"' || c < L' ' || c == 0x7F; });
}

}  // namespace

bool ReachesDosBoxIntact(const FolderSpelling& folder, std::size_t longestPath)
{
    if (!folder.ansiLength || folder.path.empty() || !WritableInALine(folder.path))
        return false;
    const bool endsInSeparator = folder.path.back() == SeparatorOf(folder.path);
    return *folder.ansiLength + (endsInSeparator ? 0 : 1) <= kMountPathLimit &&
           folder.path.size() + LongestStagedTail() - (endsInSeparator ? 1 : 0) <= longestPath;
}

bool ImageReachesDosBox(const FolderSpelling& image)
{
    return image.ansiLength && !image.path.empty() && WritableInALine(image.path) &&
           *image.ansiLength <= kImageMountPathLimit;
}

namespace {

using Reaches = std::function<bool(const FolderSpelling&)>;

std::optional<std::wstring> PickSpelling(const FolderSpelling& asKnown, const std::optional<FolderSpelling>& shortened,
                                         const Reaches& reaches)
{
    if (reaches(asKnown))
        return asKnown.path;
    if (shortened && reaches(*shortened))
        return shortened->path;
    return std::nullopt;
}

// The path as it is, else its short path, whichever DOSBox takes first.
std::optional<std::wstring> DosSpelling(System& system, const std::wstring& path, const Reaches& reaches)
{
    const FolderSpelling asKnown{path, system.AnsiLength(path)};
    std::optional<FolderSpelling> shortened;
    if (!reaches(asKnown))
        if (auto spelled = system.ShortPath(path))
            shortened = FolderSpelling{*spelled, system.AnsiLength(*spelled)};
    return PickSpelling(asKnown, shortened, reaches);
}

}  // namespace

std::optional<std::wstring> PickDosFolder(const FolderSpelling& asKnown,
                                          const std::optional<FolderSpelling>& shortened, std::size_t longestPath)
{
    return PickSpelling(asKnown, shortened,
                        [longestPath](const FolderSpelling& folder) { return ReachesDosBoxIntact(folder, longestPath); });
}

std::optional<std::wstring> UsableDosFolder(System& system, const std::wstring& appFolder)
{
    const std::size_t longestPath = system.ThePlatform().longestPath;
    const auto dosFolder = DosSpelling(system, appFolder, [longestPath](const FolderSpelling& folder) {
        return ReachesDosBoxIntact(folder, longestPath);
    });
    if (!dosFolder) {
        system.ShowMessage(NoDosNameMessage(ReaderOf(system), appFolder), kCaption);
        return std::nullopt;
    }
    // Probed where the files will go: the long spelling may be beyond MAX_PATH.
    if (Outcome probe = system.ProbeWritable(*dosFolder); !probe.ok()) {
        system.ShowMessage(FolderNotWritableMessage(ReaderOf(system), appFolder, probe.reason), kCaption);
        return std::nullopt;
    }
    return dosFolder;
}

std::optional<std::wstring> UsableImagePath(System& system, const std::wstring& image)
{
    const auto spelled = DosSpelling(system, image, ImageReachesDosBox);
    if (!spelled)
        system.ShowMessage(ImageNoDosNameMessage(ReaderOf(system), image), kCaption);
    return spelled;
}

std::wstring AsThePlayerKnowsIt(const std::wstring& path, const std::wstring& dosFolder,
                                const std::wstring& appFolder)
{
    if (dosFolder == appFolder || path.rfind(dosFolder, 0) != 0)
        return path;
    return appFolder + path.substr(dosFolder.size());
}

}  // namespace zolvan
