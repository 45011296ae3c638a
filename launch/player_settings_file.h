// The player's settings file in the app folder, read at the start of the
// launch so that a fault in it stops the launch before anything is done.
#pragma once

#include <optional>
#include <string>

#include "base/system.h"
#include "emulator/player_settings.h"

namespace zolvan {

// The player's settings; none when the folder holds no settings file. When
// the file cannot be read or holds a line DOSBox would not take as the player
// means it, the player is told which and nothing is returned.
std::optional<PlayerSettings> ReadPlayerSettings(System& system, const std::wstring& appFolder);

}  // namespace zolvan
