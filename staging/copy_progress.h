// Staging: the game files go from the CD into the app folder before the
// emulator starts, and the emulator's clean-up script takes them away again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/system.h"

namespace zolvan {

// A staging folder that could not be made, with the system's reason.
struct MissingFolder {
    std::wstring path;
    std::wstring reason;
};

// Creates whatever part of the staging folder tree is missing from
// `appFolder`, the app folder as the files are staged into it. The clean-up
// script relies on every folder being there: a "cd" into a missing folder
// would let its "del *.*" run one level up, and finally in the app folder's
// root. Stops at the first folder it cannot make.
std::optional<MissingFolder> EnsureStagingTree(System& system, const std::wstring& appFolder);

// What a staging run made: the files it copied, in order, so that a run the
// user cancels can take them away again.
struct Staging {
    std::vector<std::wstring> copies;
    bool cancelled = false;
};

// Copies every manifest entry from the CD's game folder `sCdGameDir` (such as
// "E:\QEB") to the same relative path under `appFolder`. A copy that fails
// is skipped without a word: the game may still run without it.
//
// Progress is reported in bytes of the files' lengths on the CD, summed
// before the first copy: it never goes backwards and ends at the total, also
// when files are missing or fail. When the user cancels, the copy in progress
// is abandoned and the run stops; the caller removes the copies.
Staging CopyProgress(System& system, const std::wstring& sCdGameDir, const std::wstring& appFolder);

// Deletes the files a staging run copied.
void RemoveCopies(System& system, const Staging& staging);

}  // namespace zolvan
