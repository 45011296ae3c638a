// A CD image in the app folder, played from when no drive holds the game
// CD: an ISO, or a CUE sheet with the files it names, which keeps the CD's
// music. The launcher stages the game files from the image itself, and
// DOSBox mounts the image for the game.
#pragma once

#include <memory>
#include <string>

#include "base/system.h"
#include "staging/game_source.h"

namespace zolvan {

// DOS gives the first CD drive this letter.
inline constexpr wchar_t kImageCdLetter[] = L"D";

// Opens the image at `path`, a path of it that the system takes, to stage
// the game files from it. Nothing when it is not an image of the game CD
// that can be read: the player was told why, naming it as `asKnown`.
std::unique_ptr<GameSource> OpenCdImage(System& system, const std::wstring& path, const std::wstring& asKnown);

}  // namespace zolvan
