// The launcher's fixed texts: what the player reads, in the player's
// language, and the file names it uses.
//
// Every sentence is whole in each language's table (base/text_tables.cpp),
// with named places such as {file} or {reason} that are filled in here, so a
// translation may put them where its own word order wants them. The
// system's reason comes from Windows, already in the system's language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/language.h"
#include "base/platform.h"

namespace zolvan {

inline constexpr wchar_t kCaption[] = L"Zolvan Zazo";

// Who reads a message: in which language, and on which system, whose names
// for the launcher and for a folder of the player's own the messages use.
// Every message was first written for Windows, which a bare language reads.
struct Reader {
    Reader(Language language, const Platform& platform = kWindowsPlatform)  // NOLINT: a language reads on Windows
        : language(language), platform(&platform)
    {
    }
    Language language;
    const Platform* platform;
};

// Tails appended to the app folder; each begins with a backslash.
inline constexpr wchar_t kSettingsFileTail[] = L"\\ZOLVAN.INI";
inline constexpr wchar_t kConfigFileTail[] = L"\\dosbox.conf";
inline constexpr wchar_t kPlayerSettingsTail[] = L"\\settings.txt";
// The CUE sheet the launcher writes beside a CD image for DOSBox to mount,
// where the image's names are not spelled as the folder holds them
// (launch/dos_folder.h); the clean-up script deletes it after the game.
inline constexpr wchar_t kMountedSheetTail[] = L"\\ZOLMOUNT.CUE";

// The splash window's status text, on one line of the label.
std::wstring StatusText(Language language);

std::wstring MissingCdMessage(const Reader& reader);
std::wstring AlreadyRunningMessage(const Reader& reader);

// The messages for the faults that keep the game from starting. Each names
// the path at fault and ends with the system's own reason.
std::wstring FolderNotCreatedMessage(const Reader& reader, const std::wstring& folder, const std::wstring& reason);
std::wstring ConfigNotWrittenMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason);
std::wstring EmulatorNotStartedMessage(const Reader& reader, const std::wstring& program,
                                       const std::wstring& reason);

// Shown before anything is copied when the app folder will not do: the
// player is told to move it. Running as administrator is not advised: DOSBox
// would inherit it and leave files a normal start cannot replace.
std::wstring FolderNotWritableMessage(const Reader& reader, const std::wstring& folder, const std::wstring& reason);
std::wstring NoDosNameMessage(const Reader& reader, const std::wstring& folder);

// The messages for a staging that cannot finish: the game would start on a
// half-copied folder and fail later, somewhere inside it. Each names the
// drive that holds the file or folder as the player knows it: `volume` is
// the root of its file system (CdDrive::root, DiskSpace::root), or any path
// on it; empty, the file or folder itself (see VolumeName).
std::wstring NotEnoughSpaceMessage(const Reader& reader, const std::wstring& folder, std::int64_t bytesNeeded,
                                   std::int64_t bytesFree, const std::wstring& volume = {});
// `file` is the path on the CD.
std::wstring CdFileNotReadMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason);
std::wstring CdGoneMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason,
                           const std::wstring& volume = {});
// `file` is the path in the app folder.
enum class WriteTrouble { kDiskFull, kInUse, kOther };
std::wstring CopyNotWrittenMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason,
                                   WriteTrouble trouble, const std::wstring& volume = {});

// The drive that holds `path`, as the player knows it: "drive C:", or the
// share "\\server\games" of a network path. A POSIX path names no drive:
// it is given as it is, so the caller gives the mount point (on Linux, the
// CD's CdDrive::root, the app folder's DiskSpace::root).
std::wstring VolumeName(const Reader& reader, const std::wstring& path);

// The messages for a game CD image in the app folder, played from when no
// drive holds the CD. `image` is its path as the player knows it.
//
// More than one image: `names` are the images' file names, in the order shown.
std::wstring SeveralImagesMessage(const Reader& reader, const std::wstring& folder,
                                  const std::vector<std::wstring>& names);
std::wstring ImageNotOpenedMessage(const Reader& reader, const std::wstring& image, const std::wstring& reason);
// An image of another CD.
std::wstring NotTheGameImageMessage(const Reader& reader, const std::wstring& image);
// A CUE sheet that names a file the folder does not hold.
std::wstring ImageFileMissingMessage(const Reader& reader, const std::wstring& image, const std::wstring& file,
                                     const std::wstring& folder);
// What is wrong with an image that cannot be read as a CD.
enum class ImageProblem {
    kCutShort,
    kNotAnImage,
    kBadDirectory,
    kDirectoryLoop,
    kAbsurdLength,
    kUnsupportedSectors,
    kCueGarbage,
    kNoDataTrack,
    kFileOutside,       // a CUE sheet names a file outside its folder
    kFileNameNotPlain,  // a CUE sheet names a file beyond ASCII, in no stated code page
};
std::wstring BrokenImageMessage(const Reader& reader, const std::wstring& image, ImageProblem problem);
// `file` is the path inside the image; `reason` the system's.
std::wstring ImageFileNotReadMessage(const Reader& reader, const std::wstring& image, const std::wstring& file,
                                     const std::wstring& reason);
// DOSBox could not be handed the image's path, even its short one.
std::wstring ImageNoDosNameMessage(const Reader& reader, const std::wstring& image);
// No image serves, but `image` is one of a kind DOSBox cannot mount, or a
// BIN without its CUE sheet.
std::wstring UnplayableImageMessage(const Reader& reader, const std::wstring& image);
// A CUE sheet names `file`, beside it, for DOSBox to decode as music, but it
// is in no format that DOSBox decodes.
std::wstring AudioFileUnplayableMessage(const Reader& reader, const std::wstring& image, const std::wstring& file);

// Shown before the game starts from a CD in a drive whose raw device the
// system does not let the player read (OpenedSectors::refused): the game
// starts without its music. `group` may read the device; empty where none is
// known.
std::wstring CdDriveRefusedMessage(const Reader& reader, const std::wstring& device, const std::wstring& group);

// The reason a read of a CD's file failed, for a failure the system gave no
// sentence for: the file's data is not where the CD's directory puts it.
std::wstring FileDataNotFoundReason(const Reader& reader);
// The messages for a settings file of the player's that keeps the game from
// starting, so that the player mends it. `file` is its path; `line` counts
// from 1 and `text` is that line as the file has it.
enum class SettingsLineTrouble { kNotReadable, kAutoexec, kBeyondCodePage };
std::wstring SettingsLineMessage(const Reader& reader, const std::wstring& file, int line, const std::wstring& text,
                                 SettingsLineTrouble trouble);
std::wstring SettingsNotReadMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason);
std::wstring SettingsTooLargeMessage(const Reader& reader, const std::wstring& file);

// Megabytes of 1,048,576 bytes with one decimal, rounded up or down, so that
// a shortfall never reads as two equal figures.
std::wstring MegabytesRoundedUp(const Reader& reader, std::int64_t bytes);
std::wstring MegabytesRoundedDown(const Reader& reader, std::int64_t bytes);

}  // namespace zolvan
