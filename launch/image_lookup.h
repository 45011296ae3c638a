// Which image of the game CD the app folder offers when no drive holds the
// CD. An image is one CUE sheet with every file it names, or an ISO alone.
#pragma once

#include <string>
#include <vector>

#include "base/system.h"

namespace zolvan {

struct ImageLookup {
    // The images in the folder: its CUE sheets, and the ISOs that no sheet
    // names (a sheet may keep its data track in one). Sorted as the player's
    // file list shows them.
    std::vector<std::wstring> images;
    // With no image, the first file that is an image of a kind DOSBox cannot
    // mount (CloneCD, Alcohol, Nero, CHD), or a BIN with no sheet to name
    // it; empty when there is none.
    std::wstring unplayable;
};

// Letter case is ignored in every extension and in the names sheets give,
// as Windows ignores it. Where names differ by case, the sheet the launcher
// writes for DOSBox (kMountedSheetTail, launch/dos_folder.h) is no image.
ImageLookup LookForImages(System& system, const std::wstring& folder);

// A CUE sheet's name: .cue, or the .ins and .inst of digital re-releases.
bool IsCueSheetName(const std::wstring& name);

}  // namespace zolvan
