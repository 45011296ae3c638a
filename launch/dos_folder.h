// The spelling of the app folder that the staging copies and DOSBox use, and
// of a CD image that DOSBox mounts. DOSBox reads dosbox.conf in the ANSI code
// page and has limits of its own, so a folder it cannot take is handed over
// by its short (8.3) path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/system.h"

namespace zolvan {

// One spelling of a folder, with its length in the ANSI code page (nothing
// when the code page cannot hold it).
struct FolderSpelling {
    std::wstring path;
    std::optional<std::size_t> ansiLength;
};

// True when DOSBox can mount the folder under this spelling, and every
// staged path in it stays within `longestPath` characters (Platform), beyond
// which the system's file calls refuse it.
bool ReachesDosBoxIntact(const FolderSpelling& folder, std::size_t longestPath = kWindowsPlatform.longestPath);

// The folder as the player knows it when that reaches DOSBox intact, else
// its short path when that does, else nothing.
std::optional<std::wstring> PickDosFolder(const FolderSpelling& asKnown,
                                          const std::optional<FolderSpelling>& shortened,
                                          std::size_t longestPath = kWindowsPlatform.longestPath);

// The spelling to stage into and mount, once the folder is proven writable.
// Nothing when the player was told why the game cannot start from there.
std::optional<std::wstring> UsableDosFolder(System& system, const std::wstring& appFolder);

// True when DOSBox's IMGMOUNT takes the image under this spelling.
bool ImageReachesDosBox(const FolderSpelling& image);

// The spelling of the CD image at `image` (a path in the app folder, as the
// player knows it) that DOSBox mounts and the launcher reads: the path itself
// when DOSBox can take it, else its short path when DOSBox can take that.
// Nothing when the player was told why the game cannot start from it.
std::optional<std::wstring> UsableImagePath(System& system, const std::wstring& image);

// What IMGMOUNT is handed for a CD image of the app folder.
//
// DOSBox opens the image itself, and every file a CUE sheet names, by the
// name as written: 0.74-3's GetRealFileName tries the name as it stands (to
// its working folder, the app folder), then beside the sheet, then on a DOS
// drive, of which only Z: exists when IMGMOUNT runs. Where names differ by
// case (Platform::namesDifferByCase: Linux) and a sheet made on Windows names
// "ZOLVAN.BIN" for zolvan.bin, the launcher finds the file (its seam takes
// the other case) but DOSBox would not, and the game would start without its
// CD. Then the launcher has DOSBox mount a sheet of its own, beside the
// player's (kMountedSheetTail), that names each file as the folder spells
// it; written just before DOSBox starts (emulator/hand_off.h), deleted by
// the clean-up script after the game, and passed over by the next start's
// look for images (launch/image_lookup.h).
struct ImageMount {
    // The path IMGMOUNT mounts: the image, or the launcher's own sheet.
    std::wstring path;
    // The text of the launcher's own sheet, to be written at `path`; empty
    // when DOSBox mounts the player's image as it is.
    std::wstring sheetText;
};

// The image at `image` (spelled as DOSBox takes it: UsableImagePath), already
// opened by the launcher (OpenCdImage), as DOSBox must be handed it. Where
// names do not differ by case it is the image itself, and the system is not
// asked anything. Nothing when the player was told why DOSBox cannot be
// handed it, naming it as `asKnown`.
std::optional<ImageMount> MountableImage(System& system, const std::wstring& image, const std::wstring& asKnown);

// A path formed in `dosFolder`, spelled in `appFolder` for the player to read.
std::wstring AsThePlayerKnowsIt(const std::wstring& path, const std::wstring& dosFolder,
                                const std::wstring& appFolder);

}  // namespace zolvan
