#include "launch/dos_folder.h"

#include <algorithm>

#include "base/texts.h"
#include "staging/manifest.h"

namespace zolvan {

namespace {

// Windows refuses a path of MAX_PATH (260) characters or more, counting the
// terminating zero, and a copy that fails is skipped without a word.
constexpr std::size_t kLongestPath = 259;

// DOSBox 0.74 formats "local directory <path>" into a buffer of 256 bytes,
// where the path ends with the separator that MOUNT appends when it is not
// there. Measured: a path of 238 bytes plus its separator mounts, one of 239
// aborts the emulator; the same for punctuation, cp1252 letters and a "%"
// written "%%" (the batch reader has undone that by then). The Windows build
// still mounts 239 bytes and crashes from 240, but only because its overflow
// of that buffer by the closing zero goes unnoticed: the limit stays where
// the buffer ends.
constexpr std::size_t kMountPathLimit = 239;

// The longest tail a staged file adds to the folder; the launcher's own
// files (dosbox.conf and its temporary name, the probe) have shorter ones.
std::size_t LongestStagedTail()
{
    std::size_t longest = 0;
    for (const ManifestEntry& entry : StagingManifest())
        longest = std::max(longest, 1 + entry.RelativePath().size());
    return longest;
}

}  // namespace

bool ReachesDosBoxIntact(const FolderSpelling& folder)
{
    if (!folder.ansiLength || folder.path.empty())
        return false;
    const bool endsInSeparator = folder.path.back() == L'\\';
    return *folder.ansiLength + (endsInSeparator ? 0 : 1) <= kMountPathLimit &&
           folder.path.size() + LongestStagedTail() - (endsInSeparator ? 1 : 0) <= kLongestPath;
}

std::optional<std::wstring> PickDosFolder(const FolderSpelling& asKnown,
                                          const std::optional<FolderSpelling>& shortened)
{
    if (ReachesDosBoxIntact(asKnown))
        return asKnown.path;
    if (shortened && ReachesDosBoxIntact(*shortened))
        return shortened->path;
    return std::nullopt;
}

std::optional<std::wstring> UsableDosFolder(System& system, const std::wstring& appFolder)
{
    const FolderSpelling asKnown{appFolder, system.AnsiLength(appFolder)};
    std::optional<FolderSpelling> shortened;
    if (!ReachesDosBoxIntact(asKnown))
        if (auto path = system.ShortPath(appFolder))
            shortened = FolderSpelling{*path, system.AnsiLength(*path)};
    const auto dosFolder = PickDosFolder(asKnown, shortened);
    if (!dosFolder) {
        system.ShowMessage(NoDosNameMessage(system.UserLanguage(), appFolder), kCaption);
        return std::nullopt;
    }
    // Probed where the files will go: the long spelling may be beyond MAX_PATH.
    if (Outcome probe = system.ProbeWritable(*dosFolder); !probe.ok()) {
        system.ShowMessage(FolderNotWritableMessage(system.UserLanguage(), appFolder, probe.reason), kCaption);
        return std::nullopt;
    }
    return dosFolder;
}

std::wstring AsThePlayerKnowsIt(const std::wstring& path, const std::wstring& dosFolder,
                                const std::wstring& appFolder)
{
    if (dosFolder == appFolder || path.rfind(dosFolder, 0) != 0)
        return path;
    return appFolder + path.substr(dosFolder.size());
}

}  // namespace zolvan
