#include "launch/dos_folder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "base/paths.h"
#include "base/texts.h"
#include "disc/cue_sheet.h"
#include "launch/image_lookup.h"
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

namespace {

wchar_t AsciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool SameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// The file of the folder's `names` (in the order the system lists them) that
// the seam takes for `name`: itself where it is there, else the first that
// differs from it only in ASCII case, as linux/case_path.h takes it; empty
// when there is none.
std::wstring AsListed(const std::vector<std::wstring>& names, const std::wstring& name)
{
    for (const std::wstring& listed : names)
        if (listed == name)
            return listed;
    for (const std::wstring& listed : names)
        if (SameIgnoringAsciiCase(listed, name))
            return listed;
    return {};
}

std::wstring NameOf(const std::wstring& path)
{
    const std::size_t last = path.find_last_of(SeparatorOf(path));
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

// The file `name`, taken as it is, in the folder of the file at `path`.
std::wstring Beside(const std::wstring& path, const std::wstring& name)
{
    return path.substr(0, path.size() - NameOf(path).size()) + name;
}

}  // namespace

std::optional<ImageMount> MountableImage(System& system, const std::wstring& image, const std::wstring& asKnown)
{
    if (!system.ThePlatform().namesDifferByCase)
        return ImageMount{image, {}};

    // The image itself came from the folder's listing, so it is there as
    // spelled; it is checked all the same, as every name DOSBox opens.
    const std::vector<std::wstring> names = system.FileNamesIn(FolderOf(image));
    const std::wstring imageName = AsListed(names, NameOf(image));
    const std::wstring path = imageName.empty() ? image : Beside(image, imageName);
    if (!IsCueSheetName(path))
        return ImageMount{path, {}};

    OpenedFile opened = system.OpenReadable(path);
    if (!opened.file) {
        system.ShowMessage(ImageNotOpenedMessage(ReaderOf(system), asKnown, opened.reason), kCaption);
        return std::nullopt;
    }
    if (opened.file->Size() > kMaxCueSheetBytes) {
        system.ShowMessage(BrokenImageMessage(ReaderOf(system), asKnown, ImageProblem::kCueGarbage), kCaption);
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(opened.file->Size()), '\0');
    if (Outcome read = opened.file->ReadAt(0, text.data(), text.size()); !read.ok()) {
        system.ShowMessage(ImageNotOpenedMessage(ReaderOf(system), asKnown, read.reason), kCaption);
        return std::nullopt;
    }

    // The sheet's names are ASCII (OpenCdImage refuses any other), and so is
    // a listed name that differs from one only in ASCII case.
    std::map<std::string, std::string> renamed;
    for (const std::string& name : CueFileNames(text)) {
        const std::wstring written(name.begin(), name.end());
        const std::wstring listed = AsListed(names, written);
        if (!listed.empty() && listed != written)
            renamed[name] = std::string(listed.begin(), listed.end());
    }
    if (renamed.empty())
        return ImageMount{path, {}};

    // Beside the player's sheet, so that the names it gives, without a
    // folder, lead to the same files.
    const std::wstring sheet = InFolder(FolderOf(path), kMountedSheetTail);
    if (!ImageReachesDosBox({sheet, system.AnsiLength(sheet)})) {
        system.ShowMessage(ImageNoDosNameMessage(ReaderOf(system), asKnown), kCaption);
        return std::nullopt;
    }
    return ImageMount{sheet, system.FromAnsi(CueSheetNaming(text, renamed))};
}

std::wstring AsThePlayerKnowsIt(const std::wstring& path, const std::wstring& dosFolder,
                                const std::wstring& appFolder)
{
    if (dosFolder == appFolder || path.rfind(dosFolder, 0) != 0)
        return path;
    return appFolder + path.substr(dosFolder.size());
}

}  // namespace zolvan
