// The end of the launch: write dosbox.conf into the app folder and start the
// emulator from there. The launcher does not wait for it.
#pragma once

#include "emulator/config_document.h"
#include "base/system.h"

namespace zolvan {

// Writes the configuration document and starts the emulator, both in
// values.appFolder, after the launcher's own CUE sheet where there is one
// (StartupValues::mountedSheet, written at values.cdImage and removed again
// where the emulator does not start); the emulator holds the marker
// `gameMarker` while it runs.
// When either fails the user is told what and why, naming the file in
// `folderAsKnown`, and the emulator is not started on a configuration that
// is not this run's. The player's `settings` go into the document. Returns
// whether the emulator runs.
bool HandOffToEmulator(System& system, const StartupValues& values, const std::wstring& folderAsKnown,
                       const std::wstring& gameMarker, const PlayerSettings& settings = {});

}  // namespace zolvan
