#include "launch/cd_image.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/paths.h"
#include "base/texts.h"
#include "disc/audio_file.h"
#include "disc/byte_source.h"
#include "disc/cue_sheet.h"
#include "disc/disc_fault.h"
#include "disc/iso_volume.h"
#include "launch/image_lookup.h"
#include "launch/volume_copy.h"
#include "staging/manifest.h"

namespace zolvan {

namespace {

const std::wstring kGameFolder = kCdGameFolder + std::wstring(L"\\");
constexpr wchar_t kGameProgram[] = L"ZOLQEB.EXE";

// The file `name` in the folder of the file at `path`.
std::wstring Beside(const std::wstring& path, const std::wstring& name)
{
    return InFolder(FolderOf(path), L"\\" + name);
}

// The system's file as the reader's bytes, keeping the system's reason for
// the last read that failed.
class FileBytes final : public ByteSource {
public:
    explicit FileBytes(std::unique_ptr<ReadableFile> file) : file_(std::move(file)) {}

    std::uint64_t Size() override { return file_->Size(); }
    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override
    {
        Outcome read = file_->ReadAt(offset, into, count);
        if (!read.ok())
            lastReason_ = read.reason;
        return read.ok();
    }
    const std::wstring& LastReason() const { return lastReason_; }

private:
    std::unique_ptr<ReadableFile> file_;
    std::wstring lastReason_;
};

// The game folder of an image, read by the launcher's own reader: every
// manifest file the image holds was found in it before the staging starts.
class ImageSource final : public GameSource {
public:
    ImageSource(System& system, std::unique_ptr<FileBytes> bytes, IsoVolume volume,
                std::map<std::wstring, IsoFile> files)
        : system_(system), bytes_(std::move(bytes)), volume_(std::move(volume)), files_(std::move(files))
    {
    }

    std::optional<std::int64_t> Length(const std::wstring& relative) override
    {
        const auto found = files_.find(relative);
        if (found == files_.end())
            return std::nullopt;
        return static_cast<std::int64_t>(found->second.length);
    }
    std::wstring Spelled(const std::wstring& relative) const override { return L"\\" + (kGameFolder + relative); }
    CopyOutcome Copy(const std::wstring& relative, const std::wstring& destination,
                     const CopyListener& listener) override
    {
        const auto found = files_.find(relative);
        if (found == files_.end())
            return {CopyResult::kSourceFailed, FileDataNotFoundReason(ReaderOf(system_))};
        return CopyFromVolume(system_, volume_, found->second, bytes_->LastReason(), destination, listener);
    }

private:
    System& system_;
    std::unique_ptr<FileBytes> bytes_;
    IsoVolume volume_;
    std::map<std::wstring, IsoFile> files_;
};

ImageProblem ProblemOf(DiscFault fault)
{
    switch (fault) {
    case DiscFault::kTooShort:
        return ImageProblem::kCutShort;
    case DiscFault::kBadDirectory:
        return ImageProblem::kBadDirectory;
    case DiscFault::kDirectoryLoop:
        return ImageProblem::kDirectoryLoop;
    case DiscFault::kAbsurdLength:
        return ImageProblem::kAbsurdLength;
    case DiscFault::kUnsupportedSectors:
        return ImageProblem::kUnsupportedSectors;
    case DiscFault::kCueGarbage:
        return ImageProblem::kCueGarbage;
    case DiscFault::kNoDataTrack:
        return ImageProblem::kNoDataTrack;
    default:
        return ImageProblem::kNotAnImage;
    }
}


// The image's one data file: a bare image, or the file of a CUE sheet's
// first track, with where its sectors lie. Nothing when the player was told
// why it cannot be had.
struct DataTrack {
    std::unique_ptr<FileBytes> bytes;
    SectorLayout layout;
};

class ImageOpener {
public:
    ImageOpener(System& system, const std::wstring& path, const std::wstring& asKnown)
        : system_(system), path_(path), asKnown_(asKnown)
    {
    }

    std::unique_ptr<GameSource> Open()
    {
        std::optional<DataTrack> track = IsCueSheetName(path_) ? FromCueSheet() : FromBareImage();
        if (!track)
            return nullptr;
        DiscResult<IsoVolume> volume = IsoVolume::Open(*track->bytes, track->layout);
        if (!volume)
            return Refuse(volume.fault(), *track->bytes);

        // The game CD is the one with the game's program.
        DiscResult<IsoFile> program = volume->Find(std::wstring(kGameFolder) + kGameProgram);
        if (!program && program.fault() == DiscFault::kNotFound) {
            system_.ShowMessage(NotTheGameImageMessage(ReaderOf(system_), asKnown_), kCaption);
            return nullptr;
        }
        if (!program)
            return Refuse(program.fault(), *track->bytes);

        // Every way down is walked now, so that a damaged image is refused
        // before anything is copied. A file the image lacks is left out, as
        // one a CD in a drive lacks.
        std::map<std::wstring, IsoFile> files;
        for (const ManifestEntry& entry : StagingManifest()) {
            const std::wstring relative = entry.RelativePath();
            DiscResult<IsoFile> file = volume->Find(kGameFolder + relative);
            if (file)
                files.emplace(relative, file.value());
            else if (file.fault() != DiscFault::kNotFound)
                return Refuse(file.fault(), *track->bytes);
        }
        return std::make_unique<ImageSource>(system_, std::move(track->bytes), std::move(volume.value()),
                                             std::move(files));
    }

private:
    std::optional<DataTrack> FromBareImage()
    {
        auto bytes = OpenBytes(path_, asKnown_);
        if (!bytes)
            return std::nullopt;
        DiscResult<SectorLayout> layout = DetectLayout(*bytes);
        if (!layout) {
            Refuse(layout.fault(), *bytes);
            return std::nullopt;
        }
        return DataTrack{std::move(bytes), layout.value()};
    }

    std::optional<DataTrack> FromCueSheet()
    {
        auto sheetFile = OpenBytes(path_, asKnown_);
        if (!sheetFile)
            return std::nullopt;
        if (sheetFile->Size() > kMaxCueSheetBytes) {
            Tell(ImageProblem::kCueGarbage);
            return std::nullopt;
        }
        std::string text(static_cast<std::size_t>(sheetFile->Size()), '\0');
        if (!sheetFile->ReadAt(0, text.data(), text.size())) {
            system_.ShowMessage(ImageNotOpenedMessage(ReaderOf(system_), asKnown_, sheetFile->LastReason()),
                                kCaption);
            return std::nullopt;
        }
        DiscResult<CueSheet> sheet = ParseCueSheet(text);
        if (!sheet) {
            Tell(ProblemOf(sheet.fault()));
            return std::nullopt;
        }

        // The files it names lie beside it: a name that leads elsewhere
        // would have the launcher read outside its folder. The sheet gives
        // bytes in a code page it does not name, so only ASCII names are
        // taken for what they say.
        std::vector<std::wstring> files;
        for (const std::string& name : sheet->files) {
            std::wstring file(name.begin(), name.end());
            if (file.empty() || file.find_first_of(L"\\/:") != std::wstring::npos || file == L"." ||
                file == L"..") {
                Tell(ImageProblem::kFileOutside);
                return std::nullopt;
            }
            if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
                Tell(ImageProblem::kFileNameNotPlain);
                return std::nullopt;
            }
            if (!system_.FileLength(Beside(path_, file))) {
                system_.ShowMessage(
                    ImageFileMissingMessage(ReaderOf(system_), asKnown_, file, FolderOf(asKnown_)), kCaption);
                return std::nullopt;
            }
            files.push_back(file);
        }
        if (!DecodedFilesPlay(sheet.value()))
            return std::nullopt;
        const CueTrack& first = sheet->tracks.front();
        DiscResult<SectorLayout> layout = LayoutOf(first);
        if (!layout) {
            Tell(ProblemOf(layout.fault()));
            return std::nullopt;
        }
        const std::wstring dataFile(first.file.begin(), first.file.end());
        auto bytes = OpenBytes(Beside(path_, dataFile), Beside(asKnown_, dataFile));
        if (!bytes)
            return std::nullopt;
        return DataTrack{std::move(bytes), layout.value()};
    }

    // The emulator opens every file it decodes as it reads the sheet, and
    // refuses the sheet when one is in no format it plays. The launcher asks
    // the emulator's own probe of each file's headers, and reads no further.
    bool DecodedFilesPlay(const CueSheet& sheet)
    {
        for (const std::string& name : sheet.decodedFiles) {
            const std::wstring file(name.begin(), name.end());
            auto bytes = OpenBytes(Beside(path_, file), Beside(asKnown_, file));
            if (!bytes)
                return false;
            DiscResult<bool> decoded = EmulatorPlays(*bytes, name);
            if (!decoded.ok()) {
                system_.ShowMessage(
                    ImageNotOpenedMessage(ReaderOf(system_), Beside(asKnown_, file), bytes->LastReason()),
                    kCaption);
                return false;
            }
            if (!decoded.value()) {
                system_.ShowMessage(AudioFileUnplayableMessage(ReaderOf(system_), asKnown_, file), kCaption);
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<FileBytes> OpenBytes(const std::wstring& path, const std::wstring& asKnown)
    {
        OpenedFile opened = system_.OpenReadable(path);
        if (!opened.file) {
            system_.ShowMessage(ImageNotOpenedMessage(ReaderOf(system_), asKnown, opened.reason), kCaption);
            return nullptr;
        }
        return std::make_unique<FileBytes>(std::move(opened.file));
    }

    void Tell(ImageProblem problem)
    {
        system_.ShowMessage(BrokenImageMessage(ReaderOf(system_), asKnown_, problem), kCaption);
    }

    // A fault of the reader, as the player is told it: a read that failed
    // gives the system's reason; anything else is damage to the image.
    std::nullptr_t Refuse(DiscFault fault, const FileBytes& bytes)
    {
        if (fault == DiscFault::kReadFailed && !bytes.LastReason().empty())
            system_.ShowMessage(ImageNotOpenedMessage(ReaderOf(system_), asKnown_, bytes.LastReason()),
                                kCaption);
        else
            Tell(ProblemOf(fault));
        return nullptr;
    }

    System& system_;
    const std::wstring& path_;
    const std::wstring& asKnown_;
};

}  // namespace

std::unique_ptr<GameSource> OpenCdImage(System& system, const std::wstring& path, const std::wstring& asKnown)
{
    return ImageOpener(system, path, asKnown).Open();
}

}  // namespace zolvan
