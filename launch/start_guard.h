// One game at a time per app folder. Players start the launcher again when
// nothing seems to happen, or while the game still runs; two launchers, or a
// launcher and a running game, on one set of staged files would copy over
// each other, and the first game to end would delete the files under the
// other. So each start decides first, before its window and before it
// touches a file, whether it may run.
//
// Two named markers tell: one lives as long as a launcher of the folder runs,
// the other as long as the emulator it started. The system takes each away
// with its last holder, so a crash or a restart leaves nothing that could
// block a later start.
#pragma once

#include <string>

#include "base/system.h"

namespace zolvan {

struct GuardNames {
    std::wstring launcher;
    std::wstring game;
};

// The markers' names for an app folder: a fixed prefix and a hash of the
// folder, so that any folder name, of any length and in any script, gives a
// short name of plain letters and digits. Folders that differ only in the
// case of ASCII letters are the same folder, and get the same names.
GuardNames GuardNamesFor(const std::wstring& appFolder);

enum class StartDecision {
    kRun,
    kLauncherRunning,  // the other launcher was brought to the front
    kGameRunning,      // the user was told that the game runs
};

// Decides whether this start may run. When it may, this process holds the
// launcher marker from now until it ends.
StartDecision DecideStart(System& system);

}  // namespace zolvan
