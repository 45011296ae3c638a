// The configuration document: the settings template, the start-up lines that
// mount the CD and the app folder and run the game, then the clean-up script.
// DOSBox runs the lines after "[autoexec]" as a batch file, one after another.
#pragma once

#include <string>

#include "base/platform.h"
#include "emulator/player_settings.h"

namespace zolvan {

struct StartupValues {
    std::wstring cdLetter;   // "E"
    std::wstring cdRoot;     // "E:\"
    std::wstring appFolder;  // as the system gives it
    std::wstring language;   // "al", "fr", "usa" or empty
    std::wstring cdImage{};  // an image of the CD to mount at cdLetter instead
                             // of the drive, spelled as DOSBox must read it
    Platform platform = kWindowsPlatform;  // the system DOSBox runs on
    // The text of a CUE sheet of the launcher's own for DOSBox to mount as
    // cdImage, which is then its path in appFolder, named as
    // kMountedSheetTail names it (launch/dos_folder.h: MountableImage); the
    // hand-off writes it and the clean-up script deletes it after the game.
    // Empty when DOSBox mounts the player's image, or a drive.
    std::wstring mountedSheet{};
};

// A text as a batch line must spell it for DOSBox to read it back unchanged:
// the batch reader takes "%" as the start of a variable, so it is doubled.
std::wstring BatchLiteral(const std::wstring& text);

// The template, with the player's settings in it, then the start-up lines
// and the clean-up script, which no setting changes.
std::wstring ComposeConfigDocument(const StartupValues& values, const PlayerSettings& settings = {});

}  // namespace zolvan
