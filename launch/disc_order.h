// The order in which a CD in a drive holds the game files. A drive reads
// what follows on the disc at its full rate and pays about a tenth of a
// second for every jump of its head: taken in the order of their first
// sectors, the files cost one jump instead of one for nearly each file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/system.h"
#include "staging/copy_progress.h"
#include "staging/game_source.h"

namespace zolvan {

// A CD drive's device that the system refused this user
// (OpenedSectors::refused): the emulator will not read it either.
struct RefusedDevice {
    std::wstring device;
    std::wstring readersGroup;  // the group that may read it; empty where none is known
};

// What PutInDiscOrder found: the source that reads the files in the disc's
// order, if it could be had, and the device if the system refused it.
struct DiscOrder {
    std::unique_ptr<GameSource> source;
    std::optional<RefusedDevice> refused;
};

// Puts the plan's copies in the order of their first sectors on the CD whose
// game folder is `cdGameFolder` (such as "E:\QEB"), as the drive's raw device
// `device` ("\\.\E:", "/dev/sr0") shows them through the disc reader, and
// gives the source that reads them from the device in that order: the same
// files, of the lengths the file system gave, named as there. A file whose
// sectors the device fails to give is copied through the file system, and
// fails only if that fails too, for the file system's reason.
//
// The order only makes the copy quicker, so it is taken only where it is
// sure: where the device cannot be opened or read, or its volume does not
// hold every planned file with the length the drive's file system gave (a
// disc of several sessions, a drive that refuses raw reads, a file system the
// reader does not know), the plan keeps its order and no source is given. A
// device the system refused this user is named, for the player to hear of
// before the game starts without its music; nothing else is told. A user who
// closes meanwhile cancels the plan.
DiscOrder PutInDiscOrder(System& system, const std::wstring& cdGameFolder, const std::wstring& device,
                         StagingPlan& plan);

}  // namespace zolvan
