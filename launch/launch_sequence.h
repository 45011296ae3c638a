// The launch: everything the launcher does after its window has been on
// screen for a second, from the first tick of its timer to the emulator start.
#pragma once

#include <string>

#include "base/system.h"

namespace zolvan {

// What the steps of the launch learn and hand on to each other.
struct LaunchState {
    std::wstring sCdGameDir;  // "E:\QEB": the game folder on the CD
    std::wstring sCdRoot;     // "E:\"
    std::wstring sCdLetter;   // "E": DOS's letter for the CD
    std::wstring sCdDevice;   // "\\.\E:": the drive's raw device, if it has one
    std::wstring sLanguage;   // "al", "fr", "usa" or empty
    std::wstring sCdImage;    // the image played from when no drive holds the
                              // CD, as the player knows its path; else empty
};

enum class LaunchEnd {
    kEmulatorStarted,
    kCdMissing,   // the user was asked to insert the CD (no drive, no image)
    kFailed,      // the user was told what kept the game from starting
    kCancelled,   // the user closed the window; this run's copies are gone
};

// True exactly when the file's length can be had; a file of length 0 counts.
bool FileExist(System& system, const std::wstring& sTestFile);

// Runs the whole launch once. The caller ends the process when it returns.
LaunchEnd RunLaunchSequence(System& system, LaunchState& state);

}  // namespace zolvan
