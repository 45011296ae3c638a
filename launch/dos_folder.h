// The spelling of the app folder that the staging copies and DOSBox use.
// DOSBox reads dosbox.conf in the ANSI code page and has limits of its own,
// so a folder it cannot take is handed over by its short (8.3) path.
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

// A path formed in `dosFolder`, spelled in `appFolder` for the player to read.
std::wstring AsThePlayerKnowsIt(const std::wstring& path, const std::wstring& dosFolder,
                                const std::wstring& appFolder);

}  // namespace zolvan
