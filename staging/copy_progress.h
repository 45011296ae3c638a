// Staging: the game files go from the CD into the app folder before the
// emulator starts, and the emulator's clean-up script takes them away again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/system.h"
#include "staging/game_source.h"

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

// One file to stage, with the lengths that decide the room it needs.
struct PlannedCopy {
    std::wstring source;              // as the player would look for it
    std::wstring destination;
    std::int64_t length = 0;          // on the CD
    std::int64_t replacedLength = 0;  // of an older copy at the destination; 0 when none
    std::wstring relative{};          // the manifest path
};

// The manifest's files that this CD has, in manifest order. A file whose
// length the CD does not give is not on it (a CD without one language's
// folder): it is left out without a word, and the game starts without it.
struct StagingPlan {
    std::vector<PlannedCopy> copies;
    std::int64_t totalBytes = 0;
    bool cancelled = false;
};

// Asks the CD's game folder (or the image) for every file's length, and
// `appFolder` for its older copies. On a CD that is still spinning up this
// is where the wait is, so the user may cancel.
StagingPlan PlanStaging(System& system, GameSource& source, const std::wstring& appFolder);

// The most the plan's copies hold on a drive whose files take whole clusters
// of `clusterBytes`, at any moment of the copy: each copy first frees what its
// older copy held, then takes its own clusters.
std::int64_t BytesNeeded(const StagingPlan& plan, std::int64_t clusterBytes);

// A copy that the CD gave the length of but that could not be made.
struct CopyFailure {
    PlannedCopy copy;
    CopyOutcome outcome;
};

// What a staging run made: the files it copied, in order, so that a run that
// is cancelled or fails can take them away again.
struct Staging {
    std::vector<std::wstring> copies;
    bool cancelled = false;
    std::optional<CopyFailure> failure;
};

// Copies the plan's files in order and stops at the first that cannot be
// copied: the game must not start on a half-copied folder. A destination
// another program holds is tried again for a while first: virus scanners
// hold a new file for a moment.
//
// Progress is reported in bytes of the files' lengths on the CD: it never
// goes backwards and ends at the total. When the user cancels, the copy in
// progress is abandoned and the run stops.
Staging CopyProgress(System& system, GameSource& source, const StagingPlan& plan);

// Deletes the files a staging run copied.
void RemoveCopies(System& system, const Staging& staging);

}  // namespace zolvan
