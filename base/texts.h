// The launcher's fixed texts: what the user reads, and the file names it uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zolvan {

inline constexpr wchar_t kCaption[] = L"Zolvan Zazo";
inline constexpr wchar_t kStatusText[] = L"Please wait... Loading game files";
inline constexpr wchar_t kMissingCdMessage[] = L"Please insert the CD of Zolvan Zazo and try again.";
inline constexpr wchar_t kAlreadyRunningMessage[] = L"Zolvan Zazo is already running.";

// Tails appended to the app folder; each begins with a backslash.
inline constexpr wchar_t kSettingsFileTail[] = L"\\ZOLVAN.INI";
inline constexpr wchar_t kConfigFileTail[] = L"\\dosbox.conf";
inline constexpr wchar_t kEmulatorTail[] = L"\\dosbox.exe";
inline constexpr wchar_t kEmulatorArguments[] = L"-noconsole";

// The messages for the faults that keep the game from starting. Each names
// the path at fault and ends with the system's own reason.
std::wstring FolderNotCreatedMessage(const std::wstring& folder, const std::wstring& reason);
std::wstring ConfigNotWrittenMessage(const std::wstring& file, const std::wstring& reason);
std::wstring EmulatorNotStartedMessage(const std::wstring& program, const std::wstring& reason);

// Shown before anything is copied when the app folder will not do: the
// player is told to move it. Running as administrator is not advised: DOSBox
// would inherit it and leave files a normal start cannot replace.
std::wstring FolderNotWritableMessage(const std::wstring& folder, const std::wstring& reason);
std::wstring NoDosNameMessage(const std::wstring& folder);

// The messages for a staging that cannot finish: the game would start on a
// half-copied folder and fail later, somewhere inside it.
//
// `volume` and `drive` name a drive as the player knows it, such as "drive C:".
std::wstring NotEnoughSpaceMessage(const std::wstring& volume, const std::wstring& folder,
                                   std::int64_t bytesNeeded, std::int64_t bytesFree);
// `file` is the path on the CD.
std::wstring CdFileNotReadMessage(const std::wstring& file, const std::wstring& reason);
std::wstring CdGoneMessage(const std::wstring& drive, const std::wstring& file,
                           const std::wstring& reason);
// `file` is the path in the app folder.
enum class WriteTrouble { kDiskFull, kInUse, kOther };
std::wstring CopyNotWrittenMessage(const std::wstring& file, const std::wstring& reason,
                                   WriteTrouble trouble, const std::wstring& volume);

// The messages for a game CD image in the app folder, played from when no
// drive holds the CD. `image` is its path as the player knows it.
//
// More than one image: `names` are the images' file names, in the order shown.
std::wstring SeveralImagesMessage(const std::wstring& folder, const std::vector<std::wstring>& names);
std::wstring ImageNotOpenedMessage(const std::wstring& image, const std::wstring& reason);
// An image of another CD.
std::wstring NotTheGameImageMessage(const std::wstring& image);
// A CUE sheet that names a file the folder does not hold.
std::wstring ImageFileMissingMessage(const std::wstring& image, const std::wstring& file,
                                     const std::wstring& folder);
// An image that cannot be read as a CD: `problem` is one of the phrases
// below, which says what is wrong.
std::wstring BrokenImageMessage(const std::wstring& image, const std::wstring& problem);
inline constexpr wchar_t kImageCutShort[] = L"it ends before the end of the CD it describes";
inline constexpr wchar_t kImageNotAnImage[] = L"it is not an image of a CD";
inline constexpr wchar_t kImageBadDirectory[] = L"its directories point outside the image";
inline constexpr wchar_t kImageDirectoryLoop[] = L"a directory in it contains itself";
inline constexpr wchar_t kImageAbsurdLength[] = L"it gives lengths that no CD can hold";
inline constexpr wchar_t kImageUnsupportedSectors[] = L"its sectors are of a kind that DOSBox cannot read";
inline constexpr wchar_t kImageCueGarbage[] = L"it is not a CUE sheet that DOSBox can read";
inline constexpr wchar_t kImageNoDataTrack[] = L"it has no data track";
inline constexpr wchar_t kImageFileOutside[] = L"it names a file outside its own folder";
inline constexpr wchar_t kImageFileNameNotPlain[] = L"it names a file with letters other than plain ones";
// `file` is the manifest path inside the image; `reason` the system's.
std::wstring ImageFileNotReadMessage(const std::wstring& image, const std::wstring& file,
                                     const std::wstring& reason);
// DOSBox could not be handed the image's path, even its short one.
std::wstring ImageNoDosNameMessage(const std::wstring& image);

// Megabytes of 1,048,576 bytes with one decimal, rounded up or down, so that
// a shortfall never reads as two equal figures.
std::wstring MegabytesRoundedUp(std::int64_t bytes);
std::wstring MegabytesRoundedDown(std::int64_t bytes);

}  // namespace zolvan
